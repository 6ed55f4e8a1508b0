// The match command: the other pane's byte at the cursor's place, copied into the active file.
#include "commands/match_byte.h"

#include "commands/byte_patch.h"
#include "commands/read_only.h"
#include "program_state.h"
#include "system/message_box.h"
#include "view/file_window.h"
#include "view/pane_render.h"

void MatchByte(ProgramState& state) {
    if (RefusedAsReadOnly(state)) return;
    const PaneId p = state.ActivePane;
    // Other programs may have changed the files since the windows were read: the bytes compared
    // and copied are the ones the files hold now, and the screen shows them.
    if (!RefreshPaneWindow(state, p) || !RefreshPaneWindow(state, OtherPane(p))) {
        MessageBox(state, kMessageDiskError, MessageKind::Warning);
        return;
    }
    const PaneState& pane = state.view.pane[p];
    const int col = pane.CursorCol;
    const int row = pane.CursorRow;
    const int other_row = row + state.geo.RowToOther[p];
    if (CharAt(state.screen, HexColumn(col), other_row) == ' ') return;
    const uint8_t value = CharAt(state.screen, CharColumn(col), other_row);
    const int64_t offset = OffsetUnderCursor(state, p);
    uint8_t original = 0;
    const bool shown = WindowByteAt(state, p, offset, &original);
    if (shown && original == value) return;
    if (!shown || !PatchPaneByte(state, p, offset, original, value)) {
        MessageBox(state, kMessageDiskError, MessageKind::Warning);
    }
}
