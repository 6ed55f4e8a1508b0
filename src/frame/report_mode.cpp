// The report mode: the compare report from the command line, without a terminal.
#include "frame/report_mode.h"

#include <cmath>
#include <string>
#include <string_view>

#include "commands/compare_report.h"
#include "commands/report_target.h"
#include "commands/report_writer.h"
#include "frame/command_line.h"
#include "frame/opening_message.h"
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

// The progress line waits a second, then changes at most ten times a second.
constexpr int64_t kProgressDelayMs = 1000;
constexpr int64_t kProgressIntervalMs = 100;

struct ProgressLine {
    const ReportConsole& console;
    bool terminal = false;
    int64_t started = 0;
    int64_t last_shown = 0;
    int percent = -1;
    bool shown = false;
};

void ShowProgress(ProgressLine& line, int64_t compared, int64_t length) {
    if (!line.terminal) return;
    const int64_t now = line.console.milliseconds();
    if (now - line.started < kProgressDelayMs) return;
    if (line.shown && now - line.last_shown < kProgressIntervalMs) return;
    int percent = 100;
    if (compared < length) {
        const double part = static_cast<double>(compared) / static_cast<double>(length);
        percent = std::min(99, static_cast<int>(std::floor(part * 100.0)));
    }
    if (line.shown && percent == line.percent) return;
    if (!line.shown) line.console.erase_progress_on_signal(true);
    line.console.write_error("\rzrv: " + std::to_string(percent) + "%");
    line.shown = true;
    line.last_shown = now;
    line.percent = percent;
}

void EraseProgress(ProgressLine& line) {
    if (!line.shown) return;
    line.console.write_error(kProgressLineErase);
    line.console.erase_progress_on_signal(false);
    line.shown = false;
}

int Trouble(const ReportConsole& console, const std::string& text) {
    console.write_error(text + "\n");
    return kTrouble;
}

int Usage(const ReportConsole& console) {
    console.write_error("Gemelon\n");
    console.write_error("Usage: ZRV --report <Out|-> <File1> <File2>\n");
    return kTrouble;
}

// Why OUT could not be opened: the system's own words for the call that failed (the refusal
// the file layer kept from the open), else the words for the code.
std::string TargetReason(const FileLayer& files, uint16_t code) {
    const OpenRefusal& refusal = files.LastRefusal;
    if (!refusal.reason.empty()) return refusal.reason;
    return IoReasonText(files, code);
}

// Opens both files by start-up's sequence; gives false after saying why.
bool OpenComparedFiles(ProgramState& state, const ReportConsole& console, const CommandLine& line) {
    const OpeningRefusal refusal =
        OpenBothFiles(state.files, line.first, line.second, state.view.file);
    if (refusal.step == OpeningStep::None) return true;
    Trouble(console, OpeningRefusalLine(state.view.file, refusal));
    return false;
}

// Opens OUT, or takes standard output for "-"; gives false after saying why.
bool OpenOutput(ProgramState& state, const ReportConsole& console, const std::string& out,
                DiskFile& output) {
    const ComparedFiles compared = ShownComparedFiles(state);
    uint16_t code = 0;
    TargetOutcome outcome;
    if (out == kStandardOutputName) {
        output.handle = state.files.ops.standard_output();
        output.is_open = true;
        output.full_name = out;
        outcome = CheckOutputTarget(state.files, output, compared, &code);
        if (outcome == TargetOutcome::Opened) return true;
        output = DiskFile{};  // standard output is left as it is
        if (outcome == TargetOutcome::IsCompared) {
            Trouble(console, "Standard output is one of the compared files");
        } else {
            Trouble(console,
                    "Disk I/O error on standard output: " + IoReasonText(state.files, code));
        }
        return false;
    }
    outcome = OpenReportTarget(state.files, out, compared, output, &code);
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

int ReportOfFiles(ProgramState& state, const ReportConsole& console, const CommandLine& line) {
    const std::string& out = line.operands[0];
    ProgressLine progress{console};
    // A report shown on a terminal would be overwritten by the progress line.
    progress.terminal = console.error_is_terminal() &&
                        !(out == kStandardOutputName && console.output_is_terminal());
    progress.started = console.milliseconds();
    if (!OpenComparedFiles(state, console, line)) return kTrouble;
    DiskFile output;
    if (!OpenOutput(state, console, out, output)) return kTrouble;

    FileSlot& first = state.view.file[kUpperPane];
    FileSlot& second = state.view.file[kLowerPane];
    const ReportResult result =
        WriteCompareReport(state.files, ShownFilesRequest(state, output), {},
                           [&progress](int64_t compared, int64_t length) {
                               ShowProgress(progress, compared, length);
                           });
    state.report.DifferenceCount = result.DifferenceCount;
    EraseProgress(progress);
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
    const bool same = result.DifferenceCount == 0 && first.FileSize == second.FileSize &&
                      result.compared == result.length;
    return same ? kIdentical : kDiffer;
}

}  // namespace

int RunReportMode(ProgramState& state, const ReportConsole& console) {
    const CommandLine line = ParseCommandLine(state.args);
    if (line.mode != RunMode::Report || !line.complete) return Usage(console);
    const int code = ReportOfFiles(state, console, line);
    CloseShownFiles(state);
    FetchIoResult(state.files);  // a failed close of a file only read loses nothing
    return code;
}
