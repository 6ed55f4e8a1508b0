// The report mode: the compare report from the command line, without a terminal.
#include "frame/report_mode.h"

#include <string>
#include <string_view>

#include "commands/compare_report.h"
#include "commands/report_target.h"
#include "commands/report_writer.h"
#include "frame/batch_console.h"
#include "frame/command_line.h"
#include "frame/pipe_progress.h"
#include "program_state.h"
#include "system/name_text.h"
#include "system/paths.h"
#include "view/file_window.h"
#include "view/pane_file.h"

namespace {

constexpr int kIdentical = 0;
constexpr int kDiffer = 1;
constexpr int kTrouble = 2;

constexpr std::string_view kStandardOutputName = "-";

int Usage(const ReportConsole& console) {
    console.write_error("Gemelon\n");
    console.write_error("Usage: ZRV --report <Out|-> <File1> <File2>\n");
    return kTrouble;
}

// Why OUT could not be opened: the system's own text for the call that failed (the refusal the
// file layer kept from the open), else the text of the code.
std::string TargetReason(const FileLayer& files, uint16_t code) {
    const OpenRefusal& refusal = files.LastRefusal;
    if (!refusal.reason.empty()) return refusal.reason;
    return IoReasonText(files, code);
}

// Opens OUT, or takes standard output for "-"; gives false after saying why.
bool OpenOutput(ProgramState& state, const ReportConsole& console, const std::string& out,
                DiskFile& output) {
    if (out == kStandardOutputName) return TakeStandardOutput(state, console, output);
    uint16_t code = 0;
    const TargetOutcome outcome =
        OpenReportTarget(state.files, out, ShownComparedFiles(state), output, &code);
    const std::string named = "Unable to create file " + PrintableName(out);
    switch (outcome) {
        case TargetOutcome::Opened:
            return true;
        case TargetOutcome::IsCompared:
            Trouble(console, named + ": it is one of the compared files");
            break;
        case TargetOutcome::NotRegular:
            Trouble(console, named + ": not a regular file");
            break;
        case TargetOutcome::Failed:
            Trouble(console, named + ": " + TargetReason(state.files, code));
            break;
    }
    return false;
}

std::string OutputName(const std::string& out) {
    return out == kStandardOutputName ? std::string("standard output") : PrintableName(out);
}

int ReportOfFiles(ProgramState& state, const ReportConsole& console, const std::string& out,
                  const std::string& first_name, const std::string& second_name) {
    ProgressLine progress{console};
    // A report shown on a terminal would be overwritten by the progress line.
    progress.terminal = console.error_is_terminal() &&
                        !(out == kStandardOutputName && console.output_is_terminal());
    progress.started = console.milliseconds();
    // With a FIFO or pipe S is known only at the end: the line tells the bytes compared then.
    PipeProgressLine reading{console};
    reading.terminal = progress.terminal;
    // A FIFO or pipe is read once, in step with the other file, without a copy.
    if (!OpenComparedFiles(state, console, first_name, second_name, PipeRule::Streamed)) {
        return kTrouble;
    }
    DiskFile output;
    if (!OpenOutput(state, console, out, output)) return kTrouble;

    FileSlot& first = state.view.file[kUpperPane];
    FileSlot& second = state.view.file[kLowerPane];
    const ReportResult result =
        WriteCompareReport(state.files, ShownFilesRequest(state, output), {},
                           [&progress, &reading](int64_t compared, int64_t length) {
                               if (length == kUnknownLength) {
                                   ShowPipeProgress(reading, compared);
                               } else {
                                   ShowProgress(progress, compared, length);
                               }
                           });
    state.report.DifferenceCount = result.DifferenceCount;
    EraseProgress(progress);
    ErasePipeProgress(reading);
    // Closing standard output too: a file system may tell of a lost write only there.
    CloseFile(state.files, output);
    const uint16_t close_code = FetchIoResult(state.files);

    switch (result.outcome) {
        case ReportOutcome::Finished:
            break;
        case ReportOutcome::WriteFailed:
            return Trouble(console, "Disk I/O error writing " + OutputName(out) + ": " +
                                        IoReasonText(state.files, result.io_code));
        case ReportOutcome::ReadFailed:
            return Trouble(console, "Disk I/O error reading " + PrintableName(first.FullPath) +
                                        " or " + PrintableName(second.FullPath));
        case ReportOutcome::NoMemory:
            return Trouble(console, "Not enough memory for the comparison");
        case ReportOutcome::Stopped:
            return Trouble(console, "The comparison was stopped");
    }
    if (close_code != 0) {
        return Trouble(console, "Disk I/O error writing " + OutputName(out) + ": " +
                                    IoReasonText(state.files, close_code));
    }
    const bool same =
        result.DifferenceCount == 0 && !result.sizes_differ && result.compared == result.length;
    return same ? kIdentical : kDiffer;
}

}  // namespace

int RunReportMode(ProgramState& state, const ReportConsole& console) {
    const CommandLine line = ParseCommandLine(state.args);
    if (line.mode != RunMode::Report || !line.complete) return Usage(console);
    const int code = ReportOfFiles(state, console, line.operands[0], line.first, line.second);
    CloseShownFiles(state);
    FetchIoResult(state.files);  // a failed close of a file only read loses nothing
    return code;
}
