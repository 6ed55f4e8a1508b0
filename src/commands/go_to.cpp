// Go to address: the field over the first line's address, and the move it asks for.
#include "commands/go_to.h"

#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/number_text.h"
#include "view/diff_marking.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

// The file offset the typed value asks for: values at or beyond the end go to the last byte.
int64_t ClampToLastByte(uint64_t value, int64_t file_size) {
    if (value >= static_cast<uint64_t>(file_size)) return file_size - 1;
    return static_cast<int64_t>(value);
}

// Leaves the field without giving the saved screen back: the moved panes stay as drawn, and
// the field's cells, which now show the new address, take the address colour again.
void LeaveField(ProgramState& state, const AddressField& field) {
    MouseHide(state);
    for (int col = field.left; col <= field.right; ++col) {
        PutAttr(state.screen, col, field.row, state.scheme.AttrAddress);
    }
    LeaveBox(state);
    UpdateStatus(state);
}

// The value of the hex digits from the field's left column rightwards, up to the first cell that
// is not a digit; `digits` tells how many there were.
uint64_t ReadAddressField(const ProgramState& state, const AddressField& field, int* digits) {
    uint64_t value = 0;
    int count = 0;
    for (int col = field.left; col <= field.right; ++col) {
        const uint8_t ch = CharAt(state.screen, col, field.row);
        if (!IsHexDigit(ch)) break;
        value = value * 16 + static_cast<uint64_t>(HexDigitValue(ch));
        ++count;
    }
    *digits = count;
    return value;
}

// The cells a size change carries over: the field over the active pane's first address.
BoxPlace GoToPlace(const ProgramState& state) {
    const AddressField field = GoToField(state, state.ActivePane);
    return BoxPlace{field.left, field.right, field.row, field.row, false};
}

}  // namespace

AddressField GoToField(const ProgramState& state, PaneId p) {
    const int64_t size = state.view.file[p].FileSize;
    const int left = AddressColumns(size).first;
    return AddressField{left, left + AddressDigits(size) - 1, state.geo.FirstRow[p]};
}

EditResult AddressFieldEdit(ProgramState& state, uint8_t fill, int left, int right, int row) {
    FillCells(state, fill, state.scheme.AttrDiff, left, right, row);
    int column = left;
    ConsoleGoto(state.screen, column, row);
    LineCursor(state);
    for (;;) {
        const KeyCode code = ReadKeyCode(state);
        if (code == key::Resize) {
            // The field moved with its pane's first line; its digits came along.
            row += RedrawForResize(state);
            ConsoleGoto(state.screen, column, row);
            continue;
        }
        if (code == key::Esc) return EditResult::Esc;
        if (code == key::Enter) return EditResult::Enter;
        MouseHide(state);
        if (code == key::Backspace && column > left) {
            --column;
            PutChar(state.screen, column, row, fill);
        } else if (code < 256 && IsHexDigit(static_cast<uint8_t>(code)) && column <= right) {
            PutChar(state.screen, column, row, UpperByte(static_cast<uint8_t>(code)));
            ++column;
        }
        ConsoleGoto(state.screen, column, row);
        MouseShow(state);
    }
}

void GotoAddress(ProgramState& state) {
    const PaneId active = state.ActivePane;
    const PaneId other = OtherPane(active);
    OpenBox(state, Modal::GoTo, BoxBar::Switch, GoToPlace, RightClickConfirms);
    state.view.pane[active].TargetOffset = 0;
    state.view.pane[other].TargetOffset = 0;

    const AddressField start = GoToField(state, active);
    const EditResult result =
        AddressFieldEdit(state, kAddressFillChar, start.left, start.right, start.row);
    HideCursor(state);
    // Where the field stands now: a size change may have moved it.
    const AddressField field = GoToField(state, active);
    int digits = 0;
    const uint64_t value = ReadAddressField(state, field, &digits);
    if (result == EditResult::Esc || digits == 0) {
        CloseBox(state);
        return;
    }

    PaneState& pane = state.view.pane[active];
    pane.TargetOffset = ClampToLastByte(value, state.view.file[active].FileSize);
    // The distance between the cursors, taken before anything moves.
    const int64_t distance = OffsetUnderCursor(state, other) - OffsetUnderCursor(state, active);
    MovePaneTo(state, active);
    if (state.SyncMode) {
        state.view.pane[other].TopOffset = pane.TopOffset + distance;
        LoadAndDrawPane(state, other);
    }
    LeaveField(state, field);
}
