// The process's command line as the program's words.
#include "host/win_command_line.h"

#include <windows.h>

#include <string>

#include "host/command_tail.h"

std::vector<std::string> ProcessCommandLineWords() {
    const wchar_t* line = GetCommandLineW();
    std::u16string text;
    for (const wchar_t* c = line; c != nullptr && *c != L'\0'; ++c) {
        text.push_back(static_cast<char16_t>(*c));
    }
    return CommandLineWords(text);
}
