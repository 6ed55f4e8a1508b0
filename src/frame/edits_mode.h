// The edits mode: `zrv --edits FILE1 FILE2` prints the alignment of the two files
// (commands/align_files.h) as its edits, one line each, in order:
//   OFFSET1 OFFSET2 KIND LENGTH1 LENGTH2
// the offsets as a report line writes them (upper-case hex, at least 8 digits; on a gap's side
// the offset of that file's next byte), KIND "changed" when both lengths are above 0,
// "deleted" when LENGTH2 is 0, "inserted" when LENGTH1 is 0, the lengths in decimal; then
//   N edits: X bytes only in the first file, Y only in the second, Z changed
// with the bytes opposite a gap on each side and all changed columns. Lines end in LF.
//
// Exit codes as the report mode's: 0 the files are equal, 1 they differ, 2 trouble with one
// line on standard error and the report mode's texts (the usage lines, "File not found NAME",
// "ERROR - NAME is a null file", a standard output that is one of the files, "Disk I/O error
// ..."). A pair whose alignment needs more records than its limit gives "Too many differences
// to align" and nothing on standard output. The alignment is whole before the first line is
// written. The progress line of batch_console.h stands on a standard error that is a terminal.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/alignment.h"
#include "host/report_console.h"

struct ProgramState;

// Runs the edits mode over state.args (program name, "--edits", then the two names) and
// state.files; gives the exit code. record_limit bounds the alignment's segments.
int RunEditsMode(ProgramState& state, const ReportConsole& console,
                 int64_t record_limit = kAlignmentRecordLimit);
