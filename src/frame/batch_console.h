// What the command line's batch modes (the report, the edits) share: the progress line on a
// standard error that is a terminal, the line of trouble, the reasons of file errors, and the
// opening of the two compared files by start-up's rules and texts.
//
// The progress line "zrv: NN%" stands on standard error once the work has run for a second,
// rewritten in place at most ten times a second, and is erased before the program ends (by a
// terminating signal too); nothing of it where `terminal` is false. OpenComparedFiles names,
// opens and measures both files into the panes' slots in start-up's order (both names, both
// opens, both measures; of two refusals at one step the first file's is told: "File not found
// NAME", "ERROR - NAME is a null file") and gives false after saying why.
#pragma once

#include <cstdint>
#include <string>

#include "host/report_console.h"

struct ProgramState;

// The exit code of trouble.
constexpr int kBatchTrouble = 2;

struct ProgressLine {
    const ReportConsole& console;
    bool terminal = false;
    int64_t started = 0;
    int64_t last_shown = 0;
    int percent = -1;
    bool shown = false;
};

void ShowProgress(ProgressLine& line, int64_t compared, int64_t length);
void EraseProgress(ProgressLine& line);

// Writes the line and a line end on standard error; gives kBatchTrouble.
int Trouble(const ReportConsole& console, const std::string& text);

// Why a file operation failed, from its IoResult code.
std::string Reason(uint16_t code);

bool OpenComparedFiles(ProgramState& state, const ReportConsole& console,
                       const std::string& first_name, const std::string& second_name);
