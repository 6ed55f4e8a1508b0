// Save slots, key bars and cursor shapes.
#include "system/screen_services.h"

#include "program_state.h"

// Copies whole screens into and out of the save slots, writes the key bar's text and sets the
// cursor's shape. The functions share the ProgramState they are given; the slots and the live
// screen are both part of it. RestoreScreen brings back what SaveScreen last put in the same slot,
// so a save has to come first. The edit cursor's shape follows InsertMode, which ToggleInsertMode
// flips before it has the shape set again.
std::string_view FunctionKeyBarText(KeyBar bar) {
    switch (bar) {
        case KeyBar::Normal:
            return "1Help   2Report 3HexCvt 4Edit   5Goto   6       7Search 8       9NewFil 10Quit "
                   " ";
        case KeyBar::NumbersOnly:
            return "1       2       3       4       5       6       7       8       9       10     "
                   " ";
        case KeyBar::Shifted:
            return "1       2       3       4Match  5       6       7NxtSrc 8       9       "
                   "10OlDate";
    }
    return {};
}

void SaveScreen(ProgramState& state, SaveSlot slot) { state.saves[slot] = state.screen; }

void RestoreScreen(ProgramState& state, SaveSlot slot) {
    MouseHide(state);
    // Only read here: the slot keeps its contents and can be restored again.
    const TextScreen& saved = state.saves[slot];
    // The cursor's shape and the console attribute are not part of a saved screen.
    const CursorShape shape = state.screen.cursor_shape;
    const uint8_t text_attr = state.screen.text_attr;
    state.screen = saved;
    state.screen.cursor_shape = shape;
    state.screen.text_attr = text_attr;
    MouseShow(state);
}

void ShowKeyBar(ProgramState& state, KeyBar bar) {
    MouseHide(state);
    const std::string_view text = FunctionKeyBarText(bar);
    const int row = state.geo.KeyBarRow;
    // The text is indexed by screen column, so a bar's text must hold at least kScreenCols
    // characters, its trailing blanks included.
    for (int col = 0; col < kScreenCols; ++col) {
        PutChar(state.screen, col, row, static_cast<uint8_t>(text[col]));
    }
    MouseShow(state);
}

void HideCursor(ProgramState& state) { state.screen.cursor_shape = CursorShape::Hidden; }
void LineCursor(ProgramState& state) { state.screen.cursor_shape = CursorShape::Line; }
void BlockCursor(ProgramState& state) { state.screen.cursor_shape = CursorShape::Block; }

void ShowEditCursor(ProgramState& state) {
    if (state.InsertMode) {
        LineCursor(state);
    } else {
        BlockCursor(state);
    }
}

void ToggleInsertMode(ProgramState& state) {
    state.InsertMode = !state.InsertMode;
    ShowEditCursor(state);
}
