// What the batch modes share: the progress line, trouble, reasons, the compared files.
#include "frame/batch_console.h"

#include <cmath>

#include "commands/compare_report.h"
#include "commands/report_target.h"
#include "frame/opening_message.h"
#include "frame/pipe_progress.h"
#include "program_state.h"
#include "view/pane_file.h"

namespace {

// The progress line waits a second, then changes at most ten times a second.
constexpr int64_t kProgressDelayMs = 1000;
constexpr int64_t kProgressIntervalMs = 100;

}  // namespace

// May be called as often as the work likes, since the checks decide whether anything is written. A
// length of 0 shows 100 and never reaches the division.
void ShowProgress(ProgressLine& line, int64_t compared, int64_t length) {
    if (!line.terminal) return;
    const int64_t now = line.console.milliseconds();
    if (now - line.started < kProgressDelayMs) return;
    if (line.shown && now - line.last_shown < kProgressIntervalMs) return;
    int percent = 100;
    if (compared < length) {
        const double part = static_cast<double>(compared) / static_cast<double>(length);
        // Rounded down and capped at 99, so 100 appears only when compared has reached length: 999
        // of 1000 shows 99.
        percent = std::min(99, static_cast<int>(std::floor(part * 100.0)));
    }
    // Returns without touching last_shown, so the next change of the number is not held back by a
    // further interval.
    if (line.shown && percent == line.percent) return;
    // Set before the first write, so a signal that comes between the two already finds the erasing
    // switched on.
    if (!line.shown) line.console.erase_progress_on_signal(true);
    line.console.write_error("\rzrv: " + std::to_string(percent) + "%");
    line.shown = true;
    line.last_shown = now;
    line.percent = percent;
}

void EraseProgress(ProgressLine& line) {
    // Makes a second call, or a call when no line was ever shown, write nothing. Clearing shown
    // also makes ShowProgress ignore the old percent and last_shown.
    if (!line.shown) return;
    line.console.write_error(kProgressLineErase);
    line.console.erase_progress_on_signal(false);
    line.shown = false;
}

int Trouble(const ReportConsole& console, const std::string& text) {
    console.write_error(text + "\n");
    return kBatchTrouble;
}

bool OpenComparedFiles(ProgramState& state, const ReportConsole& console,
                       const std::string& first_name, const std::string& second_name,
                       PipeRule pipes) {
    // Lives only in this call, so the file layer's pointer is cleared as soon as the opening is
    // over, on success and refusal alike.
    PipeProgressLine copying{console};
    AttachPipeProgress(state.files, copying);
    const OpeningRefusal refusal =
        OpenBothFiles(state.files, first_name, second_name, state.view.file, pipes);
    state.files.pipe_progress = nullptr;  // the line ends here
    if (refusal.step == OpeningStep::None) return true;
    Trouble(console, OpeningRefusalLine(state.view.file, refusal));
    return false;
}

bool TakeStandardOutput(ProgramState& state, const ReportConsole& console, DiskFile& output) {
    // The record is filled by hand because the handle is already open. The check below compares it
    // with the files held in state, so those must be opened first.
    output.handle = state.files.ops.standard_output();
    output.is_open = true;
    output.full_name = std::string(1, '-');  // not = "-": GCC 12 warns falsely (-Wrestrict)
    uint16_t code = 0;
    const TargetOutcome outcome =
        CheckOutputTarget(state.files, output, ShownComparedFiles(state), &code);
    if (outcome == TargetOutcome::Opened) return true;
    output = DiskFile{};  // standard output is left as it is
    // Every other refusal is told with the code that the check put in `code`.
    if (outcome == TargetOutcome::IsCompared) {
        Trouble(console, "Standard output is one of the compared files");
    } else {
        Trouble(console, "Disk I/O error on standard output: " + IoReasonText(state.files, code));
    }
    return false;
}
