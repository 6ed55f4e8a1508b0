// The program's words on Windows: the command line Windows keeps for the process
// (GetCommandLineW), split by the command tail's rules (host/command_tail.h), as UTF-8.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> ProcessCommandLineWords();
