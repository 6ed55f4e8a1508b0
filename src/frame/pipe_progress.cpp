// The progress line of a pipe's copy.
#include "frame/pipe_progress.h"

#include <string>

namespace {

constexpr int64_t kDelayMs = 1000;
constexpr int64_t kIntervalMs = 100;
constexpr int64_t kMebibyte = int64_t{1} << 20;

}  // namespace

void ShowPipeProgress(PipeProgressLine& line, int64_t copied) {
    if (!line.terminal) return;
    const int64_t now = line.console.milliseconds();
    // A negative start means no copy is being timed. The first call sets it and so shows nothing
    // yet, as no time has passed.
    if (line.started < 0) line.started = now;
    if (now - line.started < kDelayMs) return;
    if (line.shown && now - line.last_shown < kIntervalMs) return;
    const int64_t mib = copied / kMebibyte;
    // Whole mebibytes only: 5.5 MiB copied shows as 5, and the line is not rewritten until the
    // count reaches 6.
    if (line.shown && mib == line.shown_mib) return;
    // Switched on before the first write, so a signal arriving just after the text appears still
    // erases it.
    if (!line.shown) line.console.erase_progress_on_signal(true);
    // The carriage return overwrites the old line in place. As the count grows the text never gets
    // shorter, so no old digits are left behind.
    line.console.write_error("\rzrv: " + std::to_string(mib) + " MiB read");
    line.shown = true;
    line.last_shown = now;
    line.shown_mib = mib;
}

void ErasePipeProgress(PipeProgressLine& line) {
    // The next copy (of the other file) waits its own second.
    line.started = -1;
    if (!line.shown) return;
    line.console.write_error(kProgressLineErase);
    // Switched off only after the erase, so a signal in between still finds the line covered.
    line.console.erase_progress_on_signal(false);
    line.shown = false;
    line.shown_mib = -1;
}

void AttachPipeProgress(FileLayer& files, PipeProgressLine& line) {
    // Asked once here; ShowPipeProgress then relies on the stored answer for each report.
    line.terminal = line.console.error_is_terminal();
    files.pipe_progress = [&line](int64_t copied, bool done) {
        if (done) {
            ErasePipeProgress(line);
        } else {
            ShowPipeProgress(line, copied);
        }
    };
}
