// The report mode: `zrv --report OUT FILE1 FILE2` writes the compare report of the two files,
// byte for byte what F2 writes for them, to OUT, or to standard output when OUT is "-", and
// ends with an exit code as cmp does: 0 the files are identical, 1 they differ (in content or
// in length), 2 trouble, with one line on standard error.
//
// It takes no terminal over and changes no terminal mode: standard output gets the report's
// bytes and nothing else. The files pass start-up's opening sequence with its texts
// (OpenBothFiles, opening_message.h: "File not found NAME", with the reason in brackets for a
// name that exists but was refused, "ERROR - NAME is a null file"). OUT is used exactly as given
// and opened by report_target.h's rule: it is refused when it is no regular file or one of the two
// files (the same identity); a standard output that is one of them (as `>> FILE1`) is
// refused too. A word missing or one too many: the usage lines, exit 2. A failed read, a failed
// or short write (a full disk) or a failed close: "Disk I/O error ..." and exit 2, never a
// report taken for complete.
//
// A FIFO or pipe (a process substitution, /dev/stdin as a pipe) is taken without a copy: its
// first byte is read ahead at the opening (none: the null-file refusal, before OUT is touched),
// and the comparison reads it once, in step with the other file (report_writer.h), for the same
// report and exit code as the same bytes in a regular file would give.
//
// Progress. When standard error is a terminal and the comparison has run for a second, the
// line "zrv: NN%" (the part of the driving file compared) stands on standard error, rewritten
// in place at most ten times a second, and is erased before the program ends (by a terminating
// signal too). With a FIFO or pipe, whose length is known only at its end, the line is
// "zrv: N MiB read" (pipe_progress.h), N the MiB of each file compared. Nothing of it when standard
// error is not a terminal, nor when the report itself goes to a terminal on standard output.
#pragma once

#include "host/report_console.h"

struct ProgramState;

// Runs the report mode over state.args (program name, "--report", then the operands) and
// state.files; gives the exit code.
int RunReportMode(ProgramState& state, const ReportConsole& console);
