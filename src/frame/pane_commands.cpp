// Switch panes, toggle sync, the new layout after a size change, quit.
#include "frame/pane_commands.h"

#include "frame/exit.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "view/pane_render.h"

void SwitchPanes(ProgramState& state) {
    state.ActivePane = OtherPane(state.ActivePane);
    PlaceCursor(state, state.ActivePane);
}

void ToggleSync(ProgramState& state) {
    const PaneId active = state.ActivePane;
    const PaneId other = OtherPane(active);
    state.SyncMode = !state.SyncMode;
    PaneState& o = state.view.pane[other];
    o.CursorCol = state.view.pane[active].CursorCol;
    o.CursorRow = state.view.pane[active].CursorRow + state.geo.RowToOther[active];
    PlaceCursor(state, other);
    DrawSyncMarker(state);
    PlaceCursor(state, active);
}

void ResizeScreen(ProgramState& state) { RedrawForResize(state); }

void QuitProgram(ProgramState& state) { ExitProgram(state, 0); }

void QuitRestoringStamps(ProgramState& state) {
    // Read-only: no time is set, whatever a file's times say.
    if (state.ReadOnly) ExitProgram(state, 0);
    for (PaneId p : {kUpperPane, kLowerPane}) {
        FileSlot& slot = state.view.file[p];
        // Only a file whose time and size are still the ones this program's own last write
        // left gets its old time back: a change by another program keeps the time that tells
        // of it (make, rsync and backups go by it). The size tells of a change made within the
        // same tick of a coarse file-system clock (FAT: 2 s), which leaves the time as it was.
        // Setting a time needs the file's owner; for anyone else the failure goes unreported
        // and the file keeps the time of the edit.
        const FileStamp now = GetFileStamp(state.files, slot.file);
        const int64_t size = FileLength(state.files, slot.file);
        const bool same_size = FetchIoResult(state.files) == 0 && size == slot.WrittenSize;
        if (slot.SavedTime.valid && SameStamp(now, slot.WrittenTime) && same_size) {
            SetFileStamp(state.files, slot.file, slot.SavedTime);
        }
    }
    ExitProgram(state, 0);
}
