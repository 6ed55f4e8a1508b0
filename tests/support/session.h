// A headless session over two files, for tests that call the logic between keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/headless_driver.h"

std::unique_ptr<HeadlessSession> OpenSession(const std::string& first, const std::string& second,
                                             int rows = 25, bool monochrome = false);

// A key code the key reader gave, and when: the host's steady clock, counted from the first
// step of the script.
struct TimedKey {
    KeyCode code;
    int64_t at_cs;
    bool operator==(const TimedKey&) const = default;
};

// Calls ReadKeyCode over the key script (host/key_script.h) until the script runs out, and
// gives every code it returned; the codes' commands are not run.
std::vector<TimedKey> ReadKeysOver(HeadlessSession& session, std::string_view script);
