// The byte editor: the three cells of the cursor's byte, the hex and character modes, the write.
#include "commands/byte_editor.h"

#include "commands/byte_patch.h"
#include "commands/read_only.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/message_box.h"
#include "system/number_text.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

enum class EditorResult { Editing, Esc, Enter };

// The cells that hold the value while it is edited.
struct EditCells {
    int high_col;
    int low_col;
    int char_col;
    int row;
};

EditCells CursorCells(const ProgramState& state) {
    const PaneState& pane = state.view.pane[state.ActivePane];
    const int high = HexColumn(pane.CursorCol);
    return EditCells{high, high + 1, CharColumn(pane.CursorCol), pane.CursorRow};
}

void HighlightCells(ProgramState& state, const EditCells& cells) {
    const uint8_t attr = state.scheme.AttrEditCell;
    for (int col : {cells.low_col, cells.high_col, cells.char_col}) {
        PutAttr(state.screen, col, cells.row, attr);
    }
}

// A hex digit into the cell of the current nibble; the character cell follows both digits.
void TypeDigit(ProgramState& state, const EditCells& cells, int& nibble, uint8_t digit) {
    MouseHide(state);
    PutChar(state.screen, nibble == 0 ? cells.high_col : cells.low_col, cells.row,
            UpperByte(digit));
    nibble = 1 - nibble;
    const int high = HexDigitValue(CharAt(state.screen, cells.high_col, cells.row));
    const int low = HexDigitValue(CharAt(state.screen, cells.low_col, cells.row));
    PutChar(state.screen, cells.char_col, cells.row, static_cast<uint8_t>(16 * high + low));
    MouseShow(state);
}

// A character into the character cell; the digit cells follow.
void TypeCharacter(ProgramState& state, const EditCells& cells, uint8_t ch) {
    MouseHide(state);
    const std::string hex = HexByte(ch);
    PutChar(state.screen, cells.char_col, cells.row, ch);
    PutChar(state.screen, cells.high_col, cells.row, static_cast<uint8_t>(hex[0]));
    PutChar(state.screen, cells.low_col, cells.row, static_cast<uint8_t>(hex[1]));
    MouseShow(state);
}

// A size change while the byte is edited: the screen laid out for the new size, and the edited
// cells, with what was typed into them, over the byte again where the new page shows it. False
// when it shows it no more (the cursor went to the new last line): the edit then ends as Esc
// ends it, nothing written.
bool FollowResize(ProgramState& state, EditCells& cells, int64_t offset) {
    const uint8_t high = CharAt(state.screen, cells.high_col, cells.row);
    const uint8_t low = CharAt(state.screen, cells.low_col, cells.row);
    const uint8_t typed = CharAt(state.screen, cells.char_col, cells.row);
    RedrawForResize(state);
    // What Esc gives back: the new screen without the edit.
    SaveScreen(state, SaveSlot::UnderBox);
    ShowKeyBar(state, KeyBar::NumbersOnly);
    if (OffsetUnderCursor(state, state.ActivePane) != offset) return false;
    cells = CursorCells(state);
    MouseHide(state);
    PutChar(state.screen, cells.high_col, cells.row, high);
    PutChar(state.screen, cells.low_col, cells.row, low);
    PutChar(state.screen, cells.char_col, cells.row, typed);
    HighlightCells(state, cells);
    MouseShow(state);
    return true;
}

// The character mode; returns on Tab with the result still Editing, or on Esc or Enter.
EditorResult EditCharacter(ProgramState& state, EditCells& cells, int64_t offset) {
    for (;;) {
        ConsoleGoto(state.screen, cells.char_col, cells.row);
        const KeyCode code = ReadKeyCode(state);
        if (code == key::Resize && !FollowResize(state, cells, offset)) return EditorResult::Esc;
        if (code == key::Esc) return EditorResult::Esc;
        if (code == key::Enter) return EditorResult::Enter;
        if (code == key::Tab) return EditorResult::Editing;
        if (code >= 1 && code <= 255) TypeCharacter(state, cells, static_cast<uint8_t>(code));
    }
}

// The hex mode, going over to the character mode and back on Tab, until Esc or Enter.
EditorResult EditByte(ProgramState& state, EditCells& cells, int64_t offset) {
    int nibble = 0;
    EditorResult result = EditorResult::Editing;
    while (result == EditorResult::Editing) {
        ConsoleGoto(state.screen, nibble == 0 ? cells.high_col : cells.low_col, cells.row);
        const KeyCode code = ReadKeyCode(state);
        if (code == key::Resize) {
            if (!FollowResize(state, cells, offset)) result = EditorResult::Esc;
        } else if (code == key::Tab) {
            result = EditCharacter(state, cells, offset);
        } else if (code == key::Esc) {
            result = EditorResult::Esc;
        } else if (code == key::Enter) {
            result = EditorResult::Enter;
        } else if (code == key::Left || code == key::Right) {
            nibble = 1 - nibble;
        } else if (code < 256 && IsHexDigit(static_cast<uint8_t>(code))) {
            TypeDigit(state, cells, nibble, static_cast<uint8_t>(code));
        }
    }
    return result;
}

}  // namespace

void ByteEditor(ProgramState& state) {
    if (RefusedAsReadOnly(state)) return;
    const PaneId p = state.ActivePane;
    // The byte being edited, which the write goes to whatever a size change does to the cursor.
    const int64_t offset = OffsetUnderCursor(state, p);
    // Another program may have changed the file since the window was read: the edit starts from
    // the byte as the file holds it now, and the screen shows that byte. A byte that cannot be
    // read, or is gone (the file was shortened), cannot be edited.
    uint8_t original = 0;
    if (!RefreshPaneWindow(state, p) || !WindowByteAt(state, p, offset, &original)) {
        MessageBox(state, kMessageDiskError, MessageKind::Warning);
        return;
    }
    OpenBox(state, Modal::ByteEditor);
    LineCursor(state);
    EditCells cells = CursorCells(state);
    MouseHide(state);
    HighlightCells(state, cells);
    MouseShow(state);

    const EditorResult result = EditByte(state, cells, offset);
    HideCursor(state);
    if (result == EditorResult::Esc) {
        // The highlight and any typed digits vanish with the saved screen; nothing is opened.
        CloseBox(state, BoxBar::Keep);
        return;
    }
    const uint8_t value = CharAt(state.screen, cells.char_col, cells.row);
    if (!PatchPaneByte(state, p, offset, original, value)) {
        state.ModalState = Modal::Browsing;
        MessageBox(state, kMessageDiskError, MessageKind::Warning);
        CloseBox(state, BoxBar::Keep);
        // The windows may have been read again (another program changed the byte, or a close
        // that failed after the write leaves it in doubt): the panes show what they hold, not
        // what the saved screen held.
        LoadAndDrawPane(state, kUpperPane);
        LoadAndDrawPane(state, kLowerPane);
        return;
    }
    // The redrawn pane shows the new byte; the saved screen is not given back.
    LeaveBox(state);
}
