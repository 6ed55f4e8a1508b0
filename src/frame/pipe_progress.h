// The line that tells, on a standard error that is a terminal, how much of a FIFO or pipe has
// been read into its copy while the two files are opened; the report mode tells with it how much
// of a pipe it has compared, since it makes no copy.
//
// "zrv: N MiB read" stands on standard error once the copy has run for a second, rewritten in
// place at most ten times a second, and is erased when the copy ends, or by a terminating
// signal (Ctrl-C ends the program then, before the terminal is taken over). Nothing of it when
// standard error is no terminal. AttachPipeProgress makes the line the file layer's
// pipe_progress; the line and its console must outlive the opening.
#pragma once

#include <cstdint>

#include "host/report_console.h"
#include "system/file_access.h"

struct PipeProgressLine {
    const ReportConsole& console;
    bool terminal = false;
    int64_t started = -1;  // when the copy began, in the console's milliseconds
    int64_t last_shown = 0;
    int64_t shown_mib = -1;
    bool shown = false;
};

void ShowPipeProgress(PipeProgressLine& line, int64_t copied);
void ErasePipeProgress(PipeProgressLine& line);
void AttachPipeProgress(FileLayer& files, PipeProgressLine& line);
