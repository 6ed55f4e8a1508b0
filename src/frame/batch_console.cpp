// What the batch modes share: the progress line, trouble, reasons, the compared files.
#include "frame/batch_console.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "program_state.h"
#include "system/name_text.h"
#include "view/pane_file.h"

namespace {

// The progress line waits a second, then changes at most ten times a second.
constexpr int64_t kProgressDelayMs = 1000;
constexpr int64_t kProgressIntervalMs = 100;

}  // namespace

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
    return kBatchTrouble;
}

std::string Reason(uint16_t code) {
    switch (code) {
        case kIoNotFound:
            return std::strerror(ENOENT);
        case kIoPathNotFound:
            return std::strerror(ENOTDIR);
        case kIoTooManyFiles:
            return std::strerror(EMFILE);
        case kIoAccessDenied:
            return std::strerror(EACCES);
        case kNotRegularFile:
            return "not a regular file";
        default:
            return code >= kOtherErrorBase ? std::strerror(code - kOtherErrorBase) : "error";
    }
}

bool OpenComparedFiles(ProgramState& state, const ReportConsole& console,
                       const std::string& first_name, const std::string& second_name) {
    constexpr PaneId kOrder[] = {kUpperPane, kLowerPane};
    bool expanded[2] = {};
    expanded[kUpperPane] =
        NamePaneFile(state.files, first_name, PathForm::Expanded, state.view.file[kUpperPane]);
    expanded[kLowerPane] =
        NamePaneFile(state.files, second_name, PathForm::Expanded, state.view.file[kLowerPane]);
    for (PaneId p : kOrder) {
        FileSlot& slot = state.view.file[p];
        if (!expanded[p]) {
            Trouble(console, "File not found " + PrintableName(slot.OpenName));
            return false;
        }
        if (OpenNamedFile(state.files, slot) != OpenOutcome::Opened) {
            Trouble(console, "File not found " + PrintableName(slot.FullPath));
            return false;
        }
    }
    OpenOutcome measured[2] = {};
    for (PaneId p : kOrder) {
        measured[p] = MeasureOpenedFile(state.files, state.view.file[p]);
        if (measured[p] == OpenOutcome::NotFound) {
            Trouble(console, "File not found " + PrintableName(state.view.file[p].FullPath));
            return false;
        }
    }
    for (PaneId p : kOrder) {
        if (measured[p] == OpenOutcome::NullFile) {
            Trouble(console,
                    "ERROR - " + PrintableName(state.view.file[p].FullPath) + " is a null file");
            return false;
        }
    }
    return true;
}
