// The edits mode: the alignment's edits from the command line, without a terminal.
#include "frame/edits_mode.h"

#include <string>
#include <vector>

#include "commands/align_files.h"
#include "commands/compare_report.h"
#include "commands/report_lines.h"
#include "commands/report_target.h"
#include "frame/batch_console.h"
#include "frame/command_line.h"
#include "program_state.h"
#include "system/name_text.h"
#include "view/file_window.h"

namespace {

// Aligns two files and writes one line per edit and a closing totals line to standard output, with
// the result in the exit code: 0 for no edits, 1 for some, kBatchTrouble for a failure.
// RunEditsMode checks the words, EditsOfFiles opens the files, takes standard output and aligns,
// and WriteEdits writes the lines in chunks. The files are opened before standard output is taken,
// because it is checked against them. Nothing goes to standard output until the alignment has
// succeeded.
constexpr int kEqual = 0;
constexpr int kDiffer = 1;
// Bytes of lines gathered before they are written.
constexpr size_t kOutputChunk = 64 * 1024;

int Usage(const ReportConsole& console) {
    console.write_error("Gemelon\n");
    console.write_error("Usage: ZRV --edits <File1> <File2>\n");
    return kBatchTrouble;
}

// The first test wins: no bytes in the first file means inserted, no bytes in the second means
// deleted, and bytes in both mean changed.
std::string_view KindOf(const AlignmentEdit& edit) {
    if (edit.length_a == 0) return "inserted";
    if (edit.length_b == 0) return "deleted";
    return "changed";
}

void AppendOffset(std::string& text, int64_t offset) {
    char digits[16];
    text.append(digits, FormatReportOffset(digits, static_cast<uint64_t>(offset)));
}

// Five fields parted by single spaces: both offsets, the kind, then both lengths in decimal. Four
// bytes found only in the second file end the line with "inserted 0 4".
std::string EditLine(const AlignmentEdit& edit) {
    std::string line;
    AppendOffset(line, edit.offset_a);
    line += ' ';
    AppendOffset(line, edit.offset_b);
    line += ' ';
    line += KindOf(edit);
    line += ' ' + std::to_string(edit.length_a) + ' ' + std::to_string(edit.length_b) + '\n';
    return line;
}

std::string TotalsLine(const AlignmentTotals& totals) {
    return std::to_string(totals.edits) + " edits: " + std::to_string(totals.only_a) +
           " bytes only in the first file, " + std::to_string(totals.only_b) +
           " only in the second, " + std::to_string(totals.changed) + " changed\n";
}

// Writes the edit lines and the totals line; gives the code of a failed write, or 0.
uint16_t WriteEdits(FileLayer& files, DiskFile& output, const Alignment& alignment) {
    std::string chunk;
    // Empties the chunk even when the write failed, and gives the code fetched after that write,
    // so each failure belongs to its own chunk.
    const auto flush = [&] {
        if (!chunk.empty())
            WriteBlock(files, output, chunk.data(), static_cast<int64_t>(chunk.size()));
        chunk.clear();
        return FetchIoResult(files);
    };
    for (const AlignmentEdit& edit : AlignmentEdits(alignment)) {
        chunk += EditLine(edit);
        // Tested after a whole line is added, so a chunk can pass the limit by part of a line but
        // never splits one.
        if (chunk.size() >= kOutputChunk) {
            // The first failed write ends the work; neither later edits nor the totals line follow
            // it.
            if (const uint16_t code = flush()) return code;
        }
    }
    // Added even when there are no edits, so equal files still give one line.
    chunk += TotalsLine(TotalsOf(alignment));
    return flush();
}

int EditsOfFiles(ProgramState& state, const ReportConsole& console, const std::string& first_name,
                 const std::string& second_name, int64_t record_limit) {
    ProgressLine progress{console};
    progress.terminal = console.error_is_terminal();
    // Taken before the files are opened, so the time spent opening them counts towards the delay
    // before the progress line appears.
    progress.started = console.milliseconds();
    if (!OpenComparedFiles(state, console, first_name, second_name)) return kBatchTrouble;
    DiskFile output;
    if (!TakeStandardOutput(state, console, output)) return kBatchTrouble;

    FileSlot& first = state.view.file[kUpperPane];
    FileSlot& second = state.view.file[kLowerPane];
    Alignment alignment;
    // Has to be set before AlignFiles, which gets the limit only through this object.
    alignment.record_limit = record_limit;
    const AlignResult result =
        AlignFiles(state.files, first.file, first.FileSize, second.file, second.FileSize, alignment,
                   [&progress](int64_t passed, int64_t total) {
                       ShowProgress(progress, passed, total);
                       return false;
                   });
    // Comes before the outcome is looked at, because the trouble lines go to the same standard
    // error and would otherwise run on from the percentage.
    EraseProgress(progress);
    switch (result.outcome) {
        case AlignOutcome::Aligned:
            break;
        case AlignOutcome::TooManyDifferences:
            return Trouble(console, "Too many differences to align");
        case AlignOutcome::ReadFailed:
            // The outcome does not say which file failed, so both are named.
            return Trouble(console, "Disk I/O error reading " + PrintableName(first.FullPath) +
                                        " or " + PrintableName(second.FullPath));
        case AlignOutcome::Stopped:
            return Trouble(console, "The comparison was stopped");
    }
    // A failed write does not return at once: the output is closed first and the code is judged
    // afterwards.
    uint16_t code = WriteEdits(state.files, output, alignment);
    // Closing standard output too: a file system may tell of a lost write only there.
    CloseFile(state.files, output);
    const uint16_t close_code = FetchIoResult(state.files);
    // The write's code is the earlier cause, so the close's code counts only when every write went
    // well.
    if (code == 0) code = close_code;
    if (code != 0)
        return Trouble(
            console, "Disk I/O error writing standard output: " + IoReasonText(state.files, code));
    // Reached only when all output was written and closed without an error, so 0 and 1 also vouch
    // for a complete list.
    return TotalsOf(alignment).edits == 0 ? kEqual : kDiffer;
}

}  // namespace

int RunEditsMode(ProgramState& state, const ReportConsole& console, int64_t record_limit) {
    const CommandLine line = ParseCommandLine(state.args);
    if (line.mode != RunMode::Edits || !line.complete) return Usage(console);
    // Kept before the closing below, so that closing the shown files cannot change the exit code.
    // The closing also runs when opening or aligning failed.
    const int code = EditsOfFiles(state, console, line.first, line.second, record_limit);
    CloseShownFiles(state);
    FetchIoResult(state.files);  // a failed close of a file only read loses nothing
    return code;
}
