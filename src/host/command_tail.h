// The words of a command tail: what a Windows program is handed as one line of UTF-16 text (its
// own name first, then the tail), split into the file names the way the PC's program read its
// tail, not by the C runtime's rules.
//
// Blanks are the characters 01h-20h; a NUL ends the tail. A double quote toggles a quoted state
// that lasts across words; inside quotes blanks belong to the word; every quote is dropped from
// the word it stands in. So `"my file.bin" b.bin` gives "my file.bin" and "b.bin", `a"b c"d`
// gives "ab cd", an unmatched quote runs the word to the end of the tail, and `""` is an empty
// word. The program's own name is taken as Windows takes it: up to the next quote when it
// starts with one, else up to the first blank or tab.
//
// The words come as UTF-8 text (host/utf16_text.h), the form of every name in the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text after the program's own name (its leading blanks included).
std::u16string_view CommandTailOf(std::u16string_view command_line);
// The n-th word of the tail (counted from 1), or "" when the tail has fewer words.
std::u16string TailWord(std::u16string_view tail, int n);
// The program's words as main's argv would hold them: the program's name, then every word of
// the tail, up to the first place where no word begins.
std::vector<std::string> CommandLineWords(std::u16string_view command_line);
