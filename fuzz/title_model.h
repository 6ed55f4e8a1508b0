// What a pane's title and a name's screen bytes should be, worked out on their own from the
// manual page and the header comments, for the paths fuzz target to check the program against.
#pragma once

#include <string>

// The title row's text for a path of screen bytes, as the manual page describes it: a path of
// at most 34 characters whole; else a file name (what follows the last "/") of more than 20
// characters keeps its last 17 after "...", then the directories next to the file name give
// way, whole, to one "..." that grows to the left until the path fits. A path without a "/"
// keeps its last 31 characters after "...".
std::string ExpectedTitle(const std::string& path);
// Whether the code point is the CP437 glyph of some byte.
bool HasCp437Glyph(char32_t code_point);
