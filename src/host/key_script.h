// The key-script language: what the user does, written as words, for the headless host.
//
// A word is one of
//   a key:        one character ("+", "a"), a key name (F1-F10, S-F1-S-F10, Tab, BTab, Enter,
//                 Esc, Space, BSpace, Home, End, PgUp, PgDn, Up, Down, Left, Right, Ins, Del,
//                 C-Left, C-Right, C-Up, C-Down, C-Home, C-End, C-PgUp, C-PgDn), "#N" for the
//                 key code N, or "=TEXT" for the characters of TEXT one by one. "KEY*N" repeats
//                 it N times (N digits only; otherwise the "*" is part of the word), and a
//                 leading "!" marks it typed ahead: seen at once by the program's polls, as an
//                 Esc pressed during a search.
//   a mouse report, with cells counted from 0: "click COL ROW [right|middle]" (a press and a
//                 release, of the left button unless named), "press COL ROW [right|middle]",
//                 "release" (of the button last pressed, where the pointer last was), "move COL
//                 ROW" (the pointer enters the cell, with the pressed button held if one is),
//                 "wheel COL ROW up|down" (one turn of the wheel). A leading "!" on the first
//                 word marks it typed ahead.
//   "resize ROWS": the terminal changes to ROWS rows of 80 columns; "resize COLSxROWS" (70x25)
//                 to COLS columns too ("!resize" typed ahead).
//   "shift up", "shift down": a Shift key pressed or released alone, as a console that reports
//                 the key tells it ("!shift" typed ahead).
//   "wait CS":    CS centiseconds pass with nothing happening.
//   "@NAME":      a checkpoint: the next wait notes the screen (and the box open) under NAME.
//
// Parsing never stops the caller: a word it does not know gives a result with no steps and an
// error that names the word and its place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/script_step.h"

struct KeyScript {
    std::vector<ScriptStep> steps;
    std::string error;  // empty when every word parsed
    bool ok() const { return error.empty(); }
};

// Parses the words one by one (as a shell split them: a word may hold blanks).
KeyScript ParseKeyWords(const std::vector<std::string_view>& words);
// Parses a script whose words stand apart by blanks.
KeyScript ParseKeyScript(std::string_view text);

// One line that sums the language up, for a usage text.
std::string_view KeyScriptSummary();
