// Writing a compare report: the comparison of two open files and the report's bytes, without a
// screen. The F2 command and the command line's report mode both write through it, so both give
// the same bytes for the same files.
//
// The report. The driving file is the first file when its FileSize is strictly smaller than the
// second's, else the second; S is its FileSize. Offsets 0 to S - 1 of both files are compared
// (a file that grew since it was measured is compared only that far). The report holds the
// header line, one line per differing offset in ascending order (report_lines.h), then, when
// the comparison finished, the closing lines: the count or "No differences found" and, for
// files of different FileSize, the line naming the longer file by its FullPath. A read that
// gives fewer bytes than asked (a file shrank) ends the comparison there: no line is made from
// a byte that was not read, and the line naming the longer file gives way to one naming, by its
// FullPath, the file that ended, with the offset it ended at (the first file's when both ended
// there).
//
// How. The files are read in step from offset 0 by the block scanner (block_scanner.h); the
// chunk kernel FindDifferingChunks (difference_chunks.h) finds the differing offsets of each
// block pair, so equal stretches cost only the vector compare, and the holes both files share
// (zeros in both, so no difference) are left out unread. Lines gather in a line buffer of
// kReportLineBufferSize bytes, which is written out whenever the next line would not fit and at
// the end of every block, so a report that stops keeps every line of the blocks
// compared. Every write is checked, the header's and the closing lines' too: the first that
// fails (or writes short) ends the report with WriteFailed. The target is neither closed nor
// truncated here; IoResult is 0 afterwards.
//
// Streams. When either file is a FIFO or pipe read in order (DiskFile::is_pipe_stream, FileSize
// unknown), the files are read once, in step, by the in-step scanner (stream_scanner.h) instead:
// no seek, no copy, no hole left out. The report's bytes are those that the same bytes give as
// regular files: the scanner learns S, whether the lengths differ and which file is the longer
// at the first end it meets.
//
// Calls. `stop` is asked after each block read and each hole left out (true ends the report,
// Stopped, with no closing lines); `progress` is told the bytes of each file compared so far,
// before each block read and once more when the comparison finished, with S, or kUnknownLength
// for a comparison with a stream (S is known only at its end).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "commands/block_scanner.h"
#include "commands/stream_scanner.h"
#include "system/file_access.h"

struct ReportSide {
    DiskFile* file = nullptr;  // open for reading
    int64_t FileSize = 0;
    std::string_view BareName;
    std::string_view FullPath;
};

struct ReportRequest {
    ReportSide first;
    ReportSide second;
    DiskFile* target = nullptr;  // open for writing, empty
};

enum class ReportOutcome { Finished, Stopped, ReadFailed, WriteFailed, NoMemory };

struct ReportResult {
    ReportOutcome outcome = ReportOutcome::Finished;
    int64_t DifferenceCount = 0;
    int64_t compared = 0;  // bytes of each file compared
    // S, the driving file's FileSize; with a stream, the smaller length as found (kUnknownLength
    // when a file ended early).
    int64_t length = 0;
    bool sizes_differ = false;  // the two lengths differ
    bool first_longer = false;  // with sizes_differ: the first file is the longer
    // The file that ended before S (first or second of the request); then compared < length.
    ScanEndedFile ended_early = ScanEndedFile::None;
    uint16_t io_code = 0;  // WriteFailed: the write's IoResult
};

using ReportProgress = std::function<void(int64_t compared, int64_t length)>;

// S for the request.
int64_t ReportLength(const ReportRequest& request);

ReportResult WriteCompareReport(FileLayer& files, const ReportRequest& request,
                                const ScanStopCheck& stop = {},
                                const ReportProgress& progress = {});
