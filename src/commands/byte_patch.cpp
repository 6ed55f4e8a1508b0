// One byte written in place into a shown file, and the panes brought up to date.
#include "commands/byte_patch.h"

#include "commands/aligned_view.h"
#include "commands/difference_map.h"
#include "host/signal_guard.h"
#include "program_state.h"
#include "view/file_window.h"

namespace {

// Whether both panes' open files are one and the same file.
bool PanesShowOneFile(ProgramState& state) {
    const bool same = SameOpenFile(state.files, state.view.file[kUpperPane].file,
                                   state.view.file[kLowerPane].file);
    FetchIoResult(state.files);
    return same;
}

// What the program's own write left on a file it shows, for the exit that gives the file its
// old time back only while nothing else changed it since.
void NoteOwnWrite(FileSlot& slot, const FileStamp& stamp, int64_t size) {
    slot.WrittenTime = stamp;
    slot.WrittenSize = size;
}

enum class PatchOutcome { Written, Refused, Changed };

// Writes the byte through the open handle unless the position lies at or past the file's size
// as it is now, or the byte there is no longer `expected` (another program changed it since the
// edit started from it). Leaves IoResult at 0.
PatchOutcome WriteInsideFile(FileLayer& files, DiskFile& patch, int64_t position, uint8_t expected,
                             uint8_t value) {
    const int64_t size = FileLength(files, patch);
    if (FetchIoResult(files) != 0 || position >= size) return PatchOutcome::Refused;
    uint8_t now = 0;
    SeekFile(files, patch, position);
    const int64_t count = ReadBlock(files, patch, &now, 1);
    if (FetchIoResult(files) != 0 || count != 1) return PatchOutcome::Refused;
    if (now != expected) return PatchOutcome::Changed;
    const bool written = WriteByteAt(files, patch, position, value);
    FetchIoResult(files);
    return written ? PatchOutcome::Written : PatchOutcome::Refused;
}

}  // namespace

bool PatchPaneByte(ProgramState& state, PaneId p, int64_t position, uint8_t expected,
                   uint8_t value) {
    // Read-only: the shown files are never opened for writing, whoever asks.
    if (state.ReadOnly) return false;
    uint8_t shown = 0;
    if (!WindowByteAt(state, p, position, &shown)) return false;
    state.MouseBusy = true;
    DiskFile patch;
    if (!ReopenPaneFile(state, p, patch, OpenMode::ReadWrite)) {
        state.MouseBusy = false;
        return false;
    }
    // A signal that would end or stop the program waits until the byte is written and its
    // handle closed: the patch is done whole or not at all.
    const HeldSignals held = HoldEndingSignals();
    const PatchOutcome outcome = WriteInsideFile(state.files, patch, position, expected, value);
    const bool written = outcome == PatchOutcome::Written;
    // Taken through the handle that wrote, before anything else can touch the file.
    const FileStamp stamp = written ? GetFileStamp(state.files, patch) : FileStamp{};
    int64_t size = written ? FileLength(state.files, patch) : -1;
    if (FetchIoResult(state.files) != 0) size = -1;
    CloseFile(state.files, patch);
    const bool closed = FetchIoResult(state.files) == 0;
    ReleaseEndingSignals(held);
    state.MouseBusy = false;
    if (outcome == PatchOutcome::Changed) {
        // Both panes show the files as they are now, the other program's byte included.
        RereadPaneWindow(state, kUpperPane);
        RereadPaneWindow(state, kLowerPane);
    }
    if (!written) return false;

    DropDifferenceMap(state);  // its counts no longer hold
    const PaneId q = OtherPane(p);
    const bool shared = PanesShowOneFile(state);
    NoteOwnWrite(state.view.file[p], stamp, size);
    if (shared) NoteOwnWrite(state.view.file[q], stamp, size);
    NoteAlignedByteWritten(state, p, position, shared);
    if (!closed) {
        // Whether the byte reached the file is unknown: show what the file holds.
        RereadPaneWindow(state, p);
        if (shared) RereadPaneWindow(state, q);
        return false;
    }
    PaneWindow(state.view, p)[position - state.view.pane[p].WindowBase] = value;
    LoadAndDrawPane(state, p);
    if (shared && WindowByteAt(state, q, position, &shown)) RereadPaneWindow(state, q);
    return true;
}
