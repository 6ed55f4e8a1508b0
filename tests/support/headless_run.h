// Shorthands for driving the program through the headless host.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/headless_driver.h"
#include "host/key_codes.h"

// Runs `zrv first second` headless with the keys; the last key should quit.
HeadlessResult RunZrv(const std::string& first, const std::string& second,
                      std::vector<HeadlessKey> keys, int rows = 25, bool monochrome = false);

// The steps of a key script (host/key_script.h); std::invalid_argument with the parser's error
// when it does not parse.
std::vector<HeadlessKey> ScriptSteps(std::string_view script);
// The same for words already apart, which may hold blanks: {"F9", "=a b", "Enter"} types a,
// blank, b between F9 and Enter.
std::vector<HeadlessKey> ScriptWords(const std::vector<std::string>& words);

// Runs `zrv first second` headless with a key script, e.g. "F7 =AB Enter @found F10"; the
// screen at a checkpoint is result.screen_at("found").
HeadlessResult RunScript(const std::string& first, const std::string& second,
                         std::string_view script, int rows = 25, bool monochrome = false);

// Runs zrv headless with exactly these words after the program's name; relative names are
// taken as inside `directory` when one is given.
HeadlessResult RunZrvWords(std::vector<std::string> words, std::vector<HeadlessKey> keys = {},
                           const std::string& directory = "");

// Replaces the file layer's read with one that always fails with EIO.
void FailEveryRead(FileOps& ops);
// Replaces it with one that fails with EIO while *failing is true (a test sets it once the
// program has started).
void FailReadsWhile(FileOps& ops, std::shared_ptr<bool> failing);

// The keys followed by F10.
std::vector<HeadlessKey> KeysThenQuit(std::initializer_list<KeyCode> codes);

// The screen while the program waited for its last key (the state the keys before it made).
const TextScreen& ScreenBeforeLastKey(const HeadlessResult& result);

// Characters of a data line's hex column for byte i, and its character column.
inline int HexCol(int i) { return 13 + 3 * i; }
inline int CharCol(int i) { return 63 + i; }
