// The edits mode: the alignment's edits from the command line, without a terminal.
#include "frame/edits_mode.h"

#include <algorithm>
#include <charconv>
#include <string>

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

constexpr int kEqual = 0;
constexpr int kDiffer = 1;
// Bytes of lines gathered before they are written.
constexpr size_t kOutputChunk = 64 * 1024;

int Usage(const ReportConsole& console) {
    console.write_error("Gemelon\n");
    console.write_error("Usage: ZRV --edits <File1> <File2>\n");
    return kBatchTrouble;
}

std::string_view KindOf(const AlignmentEdit& edit) {
    if (edit.length_a == 0) return "inserted";
    if (edit.length_b == 0) return "deleted";
    return "changed";
}

// The longest edit line: two offsets of 16 digits, a kind and two lengths of 19 digits, with
// their spaces and the line's end.
constexpr size_t kLongestLine = 16 + 1 + 16 + 1 + 8 + 1 + 19 + 1 + 19 + 1;

// Puts the edit's line at `out` (room for kLongestLine bytes); gives its length.
size_t FormatEditLine(char* out, const AlignmentEdit& edit) {
    char* at = out;
    at += FormatReportOffset(at, static_cast<uint64_t>(edit.offset_a));
    *at++ = ' ';
    at += FormatReportOffset(at, static_cast<uint64_t>(edit.offset_b));
    *at++ = ' ';
    const std::string_view kind = KindOf(edit);
    at = std::copy(kind.begin(), kind.end(), at);
    *at++ = ' ';
    char* const digits_end = out + kLongestLine - 1;  // leaves the line end's byte
    at = std::to_chars(at, digits_end, edit.length_a).ptr;
    *at++ = ' ';
    at = std::to_chars(at, digits_end, edit.length_b).ptr;
    *at++ = '\n';
    return static_cast<size_t>(at - out);
}

std::string TotalsLine(const AlignmentTotals& totals) {
    return std::to_string(totals.edits) + " edits: " + std::to_string(totals.only_a) +
           " bytes only in the first file, " + std::to_string(totals.only_b) +
           " only in the second, " + std::to_string(totals.changed) + " changed\n";
}

// Writes the edit lines and the totals line; gives the code of a failed write, or 0.
uint16_t WriteEdits(FileLayer& files, DiskFile& output, const Alignment& alignment,
                    const AlignmentTotals& totals) {
    std::string chunk;
    const auto flush = [&] {
        if (!chunk.empty())
            WriteBlock(files, output, chunk.data(), static_cast<int64_t>(chunk.size()));
        chunk.clear();
        return FetchIoResult(files);
    };
    chunk.reserve(kOutputChunk + kLongestLine);
    size_t next = 0;
    AlignmentEdit edit;
    char line[kLongestLine];
    while (NextEdit(alignment, &next, &edit)) {
        chunk.append(line, FormatEditLine(line, edit));
        if (chunk.size() >= kOutputChunk) {
            if (const uint16_t code = flush()) return code;
        }
    }
    chunk += TotalsLine(totals);
    return flush();
}

int EditsOfFiles(ProgramState& state, const ReportConsole& console, const std::string& first_name,
                 const std::string& second_name, int64_t record_limit) {
    ProgressLine progress{console};
    progress.terminal = console.error_is_terminal();
    progress.started = console.milliseconds();
    if (!OpenComparedFiles(state, console, first_name, second_name)) return kBatchTrouble;
    DiskFile output;
    if (!TakeStandardOutput(state, console, output)) return kBatchTrouble;

    FileSlot& first = state.view.file[kUpperPane];
    FileSlot& second = state.view.file[kLowerPane];
    Alignment alignment;
    alignment.record_limit = record_limit;
    const AlignResult result =
        AlignFiles(state.files, first.file, first.FileSize, second.file, second.FileSize, alignment,
                   [&progress](int64_t passed, int64_t total) {
                       ShowProgress(progress, passed, total);
                       return false;
                   });
    EraseProgress(progress);
    switch (result.outcome) {
        case AlignOutcome::Aligned:
            break;
        case AlignOutcome::TooManyDifferences:
            return Trouble(console, "Too many differences to align");
        case AlignOutcome::ReadFailed:
            return Trouble(console, "Disk I/O error reading " + PrintableName(first.FullPath) +
                                        " or " + PrintableName(second.FullPath));
        case AlignOutcome::Stopped:
            return Trouble(console, "The comparison was stopped");
    }
    const AlignmentTotals totals = TotalsOf(alignment);
    uint16_t code = WriteEdits(state.files, output, alignment, totals);
    // Closing standard output too: a file system may tell of a lost write only there.
    CloseFile(state.files, output);
    const uint16_t close_code = FetchIoResult(state.files);
    if (code == 0) code = close_code;
    if (code != 0)
        return Trouble(
            console, "Disk I/O error writing standard output: " + IoReasonText(state.files, code));
    return totals.edits == 0 ? kEqual : kDiffer;
}

}  // namespace

int RunEditsMode(ProgramState& state, const ReportConsole& console, int64_t record_limit) {
    const CommandLine line = ParseCommandLine(state.args);
    if (line.mode != RunMode::Edits || !line.complete) return Usage(console);
    const int code = EditsOfFiles(state, console, line.first, line.second, record_limit);
    CloseShownFiles(state);
    FetchIoResult(state.files);  // a failed close of a file only read loses nothing
    return code;
}
