// Shift-F6: the alignment made or taken from the kept one, and the switch between the views.
#include "commands/aligned_view.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "commands/align_files.h"
#include "commands/compare_report.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/message_box.h"
#include "system/name_text.h"
#include "view/aligned_render.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

// Moves the panes between file offsets and alignment columns and looks after the alignment kept
// for that. Switching on notes the cursor's byte and cell, reuses the kept alignment or makes one,
// and derives the top column from them; leaving turns both cursors back into offsets before the
// positional panes are loaded. The kept flag, the fingerprints and the alignment belong together:
// a switch trusts the alignment only while the fingerprints match, and a noted write has to renew
// them.
constexpr uint8_t kCyan = 3;

// The call stands left of the &&, so the second file is asked even when the first could not be
// told.
bool FingerprintsNow(ProgramState& state, std::array<FileFingerprint, 2>* out) {
    bool known = true;
    for (PaneId p : {kUpperPane, kLowerPane}) {
        known = TakeFingerprint(state.files, state.view.file[p].file, &(*out)[p]) && known;
    }
    FetchIoResult(state.files);
    return known;
}

// A fingerprint that cannot be taken counts as a change, so the files are aligned again.
bool KeptAlignmentHolds(ProgramState& state) {
    if (!state.aligned.kept) return false;
    std::array<FileFingerprint, 2> now{};
    if (!FingerprintsNow(state, &now)) return false;
    return SameFingerprint(now[0], state.aligned.files[0]) &&
           SameFingerprint(now[1], state.aligned.files[1]);
}

// Aligns the shown files under the progress box; true when the alignment is whole and kept.
bool AlignShownFiles(ProgramState& state) {
    // Dropped before the run, so the old records and the new ones are not held together; a stopped
    // or failed run therefore leaves no kept alignment.
    DropAlignment(state);
    std::array<FileFingerprint, 2> before{};
    // Taken before the files are read: a change made during the run then shows as a mismatch at
    // the next switch, and the files are aligned again.
    const bool known = FingerprintsNow(state, &before);
    OpenBox(state, Modal::Compare);
    ShowBothFilesBox(state, AligningTemplate());
    ConsoleSetBackground(state.screen, kCyan);
    state.MouseBusy = true;
    Alignment made;
    // A new Alignment starts with the default limit, so the state's own limit has to be carried
    // over before the first append.
    made.record_limit = state.aligned.record_limit;
    FileSlot& a = state.view.file[kUpperPane];
    FileSlot& b = state.view.file[kLowerPane];
    const AlignResult result = AlignFiles(state.files, a.file, a.FileSize, b.file, b.FileSize, made,
                                          [&state](int64_t passed, int64_t total) {
                                              DrawProgressBar(state, passed, total);
                                              return EscTyped(state);
                                          });
    FetchIoResult(state.files);
    state.MouseBusy = false;
    CloseBox(state);
    DropWaitingKeys(state);
    switch (result.outcome) {
        case AlignOutcome::Aligned:
            break;
        case AlignOutcome::TooManyDifferences:
            MessageBox(state, kMessageTooManyDifferences, MessageKind::Warning);
            return false;
        case AlignOutcome::ReadFailed:
            MessageBox(state, kMessageDiskError, MessageKind::Warning);
            return false;
        case AlignOutcome::Stopped:
            return false;
    }
    state.aligned.alignment = std::move(made);
    state.aligned.files = before;
    // Files whose state could not be told are aligned anew next time.
    state.aligned.kept = known;
    return true;
}

void EnterAlignedView(ProgramState& state) {
    const PaneId active = state.ActivePane;
    const PaneState& pane = state.view.pane[active];
    // The cell within the page, 16 to a row: the third row and column 5 give 2 * 16 + 5 = 37.
    const int index = 16 * (pane.CursorRow - state.geo.FirstRow[active]) + pane.CursorCol;
    // A cursor past the end stands for the last byte.
    const int64_t offset =
        std::min(OffsetUnderCursor(state, active), state.view.file[active].FileSize - 1);
    // The view's state is untouched up to here, so a failed or stopped alignment needs no undoing.
    if (!KeptAlignmentHolds(state) && !AlignShownFiles(state)) return;

    AlignedViewState& view = state.aligned;
    view.SyncBefore = state.SyncMode;
    state.SyncMode = true;
    view.on = true;
    const int64_t column = ColumnOfOffset(view.alignment, PaneShowsA(active), offset);
    // Column 1000 kept at cell 37 puts column 963 at the top.
    view.TopColumn = column - index;
    DrawAlignedPanes(state);
    // Worked out from TopColumn as it stands after the draw, so the cursor is on its byte's column
    // even if the draw moved the top.
    SetAlignedCursorIndex(state, static_cast<int>(column - view.TopColumn));
    DrawSyncMarker(state);
    PlaceAlignedCursor(state);
}

// Puts pane p's view so that the byte at `offset` stands on the page's cell `index`, or as
// near to it as the file's ends allow, with the cursor on the byte.
void ShowByteAtCell(ProgramState& state, PaneId p, int64_t offset, int index) {
    PaneState& pane = state.view.pane[p];
    pane.TopOffset = offset - index;
    LoadAndDrawPane(state, p);
    // Measured from TopOffset after the load, not taken from index: offset 5 at cell 37 asks for a
    // top of -32, and if the load settles on 0 the cursor goes to cell 5. The clamp keeps it
    // within the page.
    const int64_t d = std::clamp<int64_t>(offset - pane.TopOffset, 0, state.geo.PageBytes - 1);
    pane.CursorRow = state.geo.FirstRow[p] + static_cast<int>(d / 16);
    pane.CursorCol = static_cast<int>(d % 16);
}

}  // namespace

void ToggleAlignedView(ProgramState& state) {
    if (state.aligned.on) {
        LeaveAlignedView(state);
    } else {
        EnterAlignedView(state);
    }
}

void LeaveAlignedView(ProgramState& state) {
    if (!state.aligned.on) return;
    const int index = AlignedCursorIndex(state);
    int64_t offset[2];
    // Both offsets are read before the loads below move the tops and cursors. On a gap at the
    // file's end the next byte would be at FileSize, so the min falls back to the last byte.
    for (PaneId p : {kUpperPane, kLowerPane}) {
        offset[p] = std::min(AlignedOffsetUnderCursor(state, p), state.view.file[p].FileSize - 1);
    }
    state.aligned.on = false;
    state.SyncMode = state.aligned.SyncBefore;
    const PaneId active = state.ActivePane;
    const PaneId other = OtherPane(active);
    ShowByteAtCell(state, active, offset[active], index);
    ShowByteAtCell(state, other, offset[other], index);
    DrawSyncMarker(state);
    PlaceCursor(state, other);
    PlaceCursor(state, active);
}

void DropAlignment(ProgramState& state) {
    state.aligned.kept = false;
    // Swapped out, so that the deque's blocks are given back now.
    Alignment empty;
    std::swap(state.aligned.alignment, empty);
}

void NoteAlignedByteWritten(ProgramState& state, PaneId p, int64_t position, bool shared) {
    AlignedViewState& view = state.aligned;
    if (!view.kept) return;
    bool noted = MarkByteWritten(view.alignment, PaneShowsA(p), position);
    // One file in both panes changes at the same offset on both sides. The mark comes first in the
    // &&, so it is tried even when the other side's failed.
    if (shared) noted = MarkByteWritten(view.alignment, !PaneShowsA(p), position) && noted;
    std::array<FileFingerprint, 2> now{};
    if (!noted || !FingerprintsNow(state, &now)) {
        // The view cannot go on without its alignment: it goes back to positional first.
        if (view.on) LeaveAlignedView(state);
        DropAlignment(state);
        return;
    }
    // The write itself can change a file's modification time; with the old fingerprints the next
    // switch would align again for nothing.
    view.files = now;
}
