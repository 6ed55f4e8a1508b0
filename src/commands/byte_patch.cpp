// One byte written in place into a shown file, and the panes brought up to date.
#include "commands/byte_patch.h"

#include "commands/difference_map.h"
#include "host/signal_guard.h"
#include "program_state.h"
#include "view/file_window.h"

namespace {

// Whether pane p's window holds the byte at the position (so the screen shows it).
bool PaneShowsByte(const ProgramState& state, PaneId p, int64_t position) {
    const PaneState& pane = state.view.pane[p];
    const int64_t in_window = position - pane.WindowBase;
    return position >= 0 && position < state.view.file[p].FileSize && in_window >= 0 &&
           in_window < pane.WindowFill;
}

// Whether both panes' open files are one and the same file.
bool PanesShowOneFile(ProgramState& state) {
    const bool same = SameOpenFile(state.files, state.view.file[kUpperPane].file,
                                   state.view.file[kLowerPane].file);
    FetchIoResult(state.files);
    return same;
}

// Writes the byte through the open handle unless the position lies at or past the file's size
// as it is now; true when the byte was written. Leaves IoResult at 0.
bool WriteInsideFile(FileLayer& files, DiskFile& patch, int64_t position, uint8_t value) {
    const int64_t size = FileLength(files, patch);
    if (FetchIoResult(files) != 0 || position >= size) return false;
    const bool written = WriteByteAt(files, patch, position, value);
    FetchIoResult(files);
    return written;
}

}  // namespace

bool PatchPaneByte(ProgramState& state, PaneId p, int64_t position, uint8_t value) {
    // Read-only: the shown files are never opened for writing, whoever asks.
    if (state.ReadOnly || !PaneShowsByte(state, p, position)) return false;
    state.MouseBusy = true;
    DiskFile patch;
    if (!ReopenPaneFile(state, p, patch, OpenMode::ReadWrite)) {
        state.MouseBusy = false;
        return false;
    }
    // A signal that would end or stop the program waits until the byte is written and its
    // handle closed: the patch is done whole or not at all.
    const HeldSignals held = HoldEndingSignals();
    const bool written = WriteInsideFile(state.files, patch, position, value);
    // Taken through the handle that wrote, before anything else can touch the file.
    const FileStamp stamp = written ? GetFileStamp(state.files, patch) : FileStamp{};
    CloseFile(state.files, patch);
    const bool closed = FetchIoResult(state.files) == 0;
    ReleaseEndingSignals(held);
    state.MouseBusy = false;
    if (!written) return false;

    DropDifferenceMap(state);  // its counts no longer hold
    const PaneId q = OtherPane(p);
    const bool shared = PanesShowOneFile(state);
    state.view.file[p].WrittenTime = stamp;
    if (shared) state.view.file[q].WrittenTime = stamp;
    if (!closed) {
        // Whether the byte reached the file is unknown: show what the file holds.
        RereadPaneWindow(state, p);
        if (shared) RereadPaneWindow(state, q);
        return false;
    }
    PaneWindow(state.view, p)[position - state.view.pane[p].WindowBase] = value;
    LoadAndDrawPane(state, p);
    if (shared && PaneShowsByte(state, q, position)) RereadPaneWindow(state, q);
    return true;
}
