// The line editor and its key table.
#include "system/line_editor.h"

#include <array>

#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/number_text.h"

namespace {

// The screen's cells are the field's only store: the text is read back from them, and a cell
// holding 0 is empty.
uint8_t FieldChar(const ProgramState& state, const LineEdit& e, int col) {
    return CharAt(state.screen, col, e.row);
}

void ClearField(ProgramState& state, const LineEdit& e) {
    FillCells(state, 0, e.rules->clear_attr, e.left, e.right, e.row);
}

// Cells from+1 .. right move one cell left; the cell at right keeps its character.
void CloseGapAt(ProgramState& state, const LineEdit& e, int from) {
    // Goes left to right, so each cell is read before it is overwritten. With left 10, right 14
    // and ABCD in 10..13, closing at 11 gives ACD and copies the 0 of cell 14 into 13.
    for (int col = from; col < e.right; ++col) {
        PutChar(state.screen, col, e.row, FieldChar(state, e, col + 1));
    }
}

// These setters only record a result; EditLine goes on when the caller's exit set lacks it. They
// leave first_key alone, so a character typed next still replaces the old text.
void SetEsc(ProgramState&, LineEdit& e) { e.result = EditResult::Esc; }
void SetEnter(ProgramState&, LineEdit& e) { e.result = EditResult::Enter; }
void SetTab(ProgramState&, LineEdit& e) { e.result = EditResult::Tab; }
void SetShiftTab(ProgramState&, LineEdit& e) { e.result = EditResult::ShiftTab; }
void SetUp(ProgramState&, LineEdit& e) { e.result = EditResult::Up; }
void SetDown(ProgramState&, LineEdit& e) { e.result = EditResult::Down; }

void Backspace(ProgramState& state, LineEdit& e) {
    if (e.column <= e.left) return;
    --e.column;
    CloseGapAt(state, e, e.column);
}

void CursorLeft(ProgramState&, LineEdit& e) {
    if (e.column > e.left) --e.column;
    e.first_key = false;
}

void CursorRight(ProgramState& state, LineEdit& e) {
    // The cursor may stop one cell past the last character but no further. With AB in 10 and 11 it
    // moves from 11 to 12, then stays, as 12 and 13 are both 0.
    if (e.column < e.right &&
        (FieldChar(state, e, e.column + 1) != 0 || FieldChar(state, e, e.column) != 0)) {
        ++e.column;
    }
    e.first_key = false;
}

void CursorHome(ProgramState&, LineEdit& e) { e.column = e.left; }

void CursorEnd(ProgramState& state, LineEdit& e) {
    e.first_key = false;
    e.column = e.left;
    // Searching from the right end passes over empty cells inside the text; an empty field leaves
    // the cursor at left.
    for (int col = e.right; col >= e.left; --col) {
        if (FieldChar(state, e, col) != 0) {
            e.column = col + 1;
            break;
        }
    }
}

void Insert(ProgramState& state, LineEdit& e) {
    ToggleInsertMode(state);
    e.first_key = false;
}

void Delete(ProgramState& state, LineEdit& e) {
    // As the first key, Delete empties the whole field instead of removing one character.
    if (e.first_key) ClearField(state, e);
    if (e.column < e.right) CloseGapAt(state, e, e.column);
}

// The first character typed replaces the text the field opened with, unless a key such as Left,
// End or Ins has cleared first_key.
void TypeCharacter(ProgramState& state, LineEdit& e, uint8_t ch) {
    if (e.first_key) {
        ClearField(state, e);
        e.column = e.left;
        e.first_key = false;
    }
    // The cell at right never takes a typed character, so the field accepts right - left of them.
    if (e.column >= e.right) return;
    if (state.InsertMode) {
        // Runs from right to left so no character is overwritten before it is copied. The one at
        // right - 1 drops out: X typed at B in a full ABCD gives AXBC.
        for (int col = e.right - 1; col > e.column; --col) {
            PutChar(state.screen, col, e.row, FieldChar(state, e, col - 1));
        }
    }
    PutChar(state.screen, e.column, e.row, ch);
    ++e.column;
}

struct EditKey {
    KeyCode code;
    void (*act)(ProgramState& state, LineEdit& e);
};

constexpr std::array kEditKeys{
    EditKey{key::Esc, SetEsc},
    EditKey{key::Enter, SetEnter},
    EditKey{key::Tab, SetTab},
    EditKey{key::ShiftTab, SetShiftTab},
    EditKey{key::Up, SetUp},
    EditKey{key::Down, SetDown},
    EditKey{key::Backspace, Backspace},
    EditKey{key::Left, CursorLeft},
    EditKey{key::Right, CursorRight},
    EditKey{key::Home, CursorHome},
    EditKey{key::End, CursorEnd},
    EditKey{key::Ins, Insert},
    EditKey{key::Del, Delete},
};

void ActOnKey(ProgramState& state, LineEdit& e, KeyCode code) {
    // The table comes first because keys such as Enter and Esc have codes below 256 and would
    // otherwise be typed as characters.
    for (const EditKey& k : kEditKeys) {
        if (k.code == code) {
            k.act(state, e);
            return;
        }
    }
    if (code < 1 || code > 255) return;
    uint8_t ch = static_cast<uint8_t>(code);
    // The filter may replace the character, or refuse it with 0; a refused one leaves the field
    // and first_key untouched.
    if (e.rules->accept != nullptr) ch = e.rules->accept(ch);
    if (ch != 0) TypeCharacter(state, e, ch);
}

}  // namespace

EditResult EditLine(ProgramState& state, int left, int right, int row, EditExitSet exit_set,
                    const LineEditRules& rules) {
    // The field's existing text must already be on the screen; editing starts at its left end.
    LineEdit e{left, right, row, left, true, EditResult::None, &rules};
    ConsoleGoto(state.screen, e.column, e.row);
    state.InsertMode = true;
    do {
        state.LastKey = ReadKeyCode(state);
        if (state.LastKey == key::Resize) {
            // The box moved with the middle row; the field's text and cursor came along.
            e.row += RedrawForResize(state);
            ConsoleGoto(state.screen, e.column, e.row);
            // Goes to the loop's test with the result unchanged, so a resize alone does not end
            // the edit.
            continue;
        }
        MouseHide(state);
        ActOnKey(state, e, state.LastKey);
        // Runs before the exit test, so the hook also sees the key that ends the edit.
        if (rules.after_key != nullptr) rules.after_key(state, e);
        ConsoleGoto(state.screen, e.column, e.row);
        MouseShow(state);
    } while (!exit_set.Contains(e.result));
    return e.result;
}

std::string FieldText(const ProgramState& state, int left, int right, int row) {
    std::string text;
    for (int col = left; col <= right; ++col) {
        const uint8_t ch = CharAt(state.screen, col, row);
        // Empty cells are skipped, not turned into spaces; typed spaces stay.
        if (ch != 0) text.push_back(static_cast<char>(ch));
    }
    return text;
}

std::string FieldName(const ProgramState& state, int left, int right, int row) {
    std::string name;
    for (int col = left; col <= right; ++col) {
        const uint8_t ch = CharAt(state.screen, col, row);
        // Spaces, control codes and bytes above 126 are left out: MY FILE gives MYFILE.
        if (ch >= 33 && ch <= 126) name.push_back(static_cast<char>(ch));
    }
    return name;
}

// Only the whole name counts: con is caught, CON.TXT is not.
bool NamesNoFile(const std::string& name) { return name.empty() || UpperText(name) == "CON"; }
