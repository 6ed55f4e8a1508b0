// The texts the program writes about itself before any screen: the usage lines, the --help
// text with its key summary, and the version line.
//
// The usage lines are what start-up writes on standard error when a name is missing; --help
// begins with the same two lines. The version and date come from the build (GEMELON_VERSION,
// GEMELON_RELEASE_DATE), the same that the help box shows. The key summary is a table with
// the key codes of every line, so a test can hold it against the key table.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/key_codes.h"

constexpr std::array<std::string_view, 2> kUsageLines = {"Gemelon", "Usage: ZRV <File1> <File2>"};

// One line of the key summary: the keys as a user types them, what they do, and their codes
// (unused places 0).
struct KeySummaryLine {
    std::string_view keys;
    std::string_view does;
    std::array<KeyCode, 4> codes;
};

const KeySummaryLine* KeySummaryBegin();
size_t KeySummarySize();

// The whole text of --help, each line ending in "\n".
std::string HelpText();
// "Gemelon VERSION DATE", without a line end.
std::string VersionLine();
