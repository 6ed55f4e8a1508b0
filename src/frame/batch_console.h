// What the command line's batch modes (the report, the edits) share: the progress line on a
// standard error that is a terminal, the line of trouble, the opening of the two compared files
// by start-up's sequence and texts, and standard output as the place to write.
//
// The progress line "zrv: NN%" stands on standard error once the work has run for a second,
// rewritten in place at most ten times a second, and is erased before the program ends (by a
// terminating signal too); nothing of it where `terminal` is false. OpenComparedFiles names,
// opens and measures both files into the panes' slots by start-up's sequence (OpenBothFiles) and
// gives false after telling the first refusal as start-up tells it (opening_message.h); `pipes`
// says what becomes of a FIFO or pipe (copied, or streamed for a mode that reads it once).
// TakeStandardOutput makes standard output the file layer's record `output`, refused (false,
// after saying why) when it is one of the compared files or is not open for writing.
#pragma once

#include <cstdint>
#include <string>

#include "host/report_console.h"
#include "system/file_access.h"
#include "view/pane_file.h"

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

bool OpenComparedFiles(ProgramState& state, const ReportConsole& console,
                       const std::string& first_name, const std::string& second_name,
                       PipeRule pipes = PipeRule::Copied);
bool TakeStandardOutput(ProgramState& state, const ReportConsole& console, DiskFile& output);
