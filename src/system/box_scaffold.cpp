// The way into and out of every box, and the redraw of the boxes after a size change.
#include "system/box_scaffold.h"

#include <array>

#include "system/dialog_boxes.h"
#include "view/relayout.h"

namespace {

// Copies the cells of `from_place` on `from` to `to_place` on the screen (both places have the
// same size: only their rows differ).
void CopyBoxCells(ProgramState& state, const TextScreen& from, const BoxPlace& from_place,
                  const BoxPlace& to_place) {
    for (int row = from_place.first_row; row <= from_place.last_row; ++row) {
        const int to_row = to_place.first_row + (row - from_place.first_row);
        for (int col = from_place.first_col; col <= from_place.last_col; ++col) {
            const Cell cell = CellAt(from, col, row);
            PutCell(state.screen, to_place.first_col + (col - from_place.first_col), to_row,
                    cell.ch, cell.attr);
        }
    }
}

}  // namespace

void OpenBox(ProgramState& state, Modal modal, BoxBar bar, BoxPlaceOf place, BoxClickOf click,
             SaveSlot under) {
    state.ModalState = modal;
    MouseHide(state);
    SaveScreen(state, under);
    if (bar == BoxBar::Switch) ShowKeyBar(state, KeyBar::NumbersOnly);
    if (place != nullptr || click != nullptr) NoteBoxShown(state, place, under, click);
}

void CloseBox(ProgramState& state, BoxBar bar, SaveSlot under, Modal back_to) {
    RestoreScreen(state, under);
    LeaveBox(state, bar, under, back_to);
}

void LeaveBox(ProgramState& state, BoxBar bar, SaveSlot under, Modal back_to) {
    NoteBoxGone(state, under);
    state.ModalState = back_to;
    state.screen.text_attr = state.scheme.AttrTitle;
    if (bar == BoxBar::Switch) ShowKeyBar(state, KeyBar::Normal);
    MouseShow(state);
}

void NoteBoxShown(ProgramState& state, BoxPlaceOf place, SaveSlot under, BoxClickOf click) {
    ShownBoxes& boxes = state.boxes;
    // More boxes than ever stand at once: the extra one is just not drawn again on a resize.
    if (boxes.count == kMostShownBoxes) return;
    boxes.box[static_cast<size_t>(boxes.count++)] = ShownBox{place, under, click};
}

void NoteBoxGone(ProgramState& state, SaveSlot under) {
    ShownBoxes& boxes = state.boxes;
    if (boxes.count > 0 && boxes.box[static_cast<size_t>(boxes.count - 1)].under == under) {
        --boxes.count;
    }
}

int RedrawForResize(ProgramState& state) {
    ShownBoxes& boxes = state.boxes;
    const int count = boxes.count;
    // What each box shows and where, before anything moves: the top box is on the screen, each
    // one below it on the screen the box above it saved.
    // A box without a place keeps the empty place: it is not drawn again, nor moves.
    std::array<TextScreen, kMostShownBoxes> shown;
    std::array<BoxPlace, kMostShownBoxes> old_place;
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (boxes.box[at].place == nullptr) continue;
        old_place[at] = boxes.box[at].place(state);
        shown[at] = i + 1 < count ? state.saves[boxes.box[at + 1].under] : state.screen;
    }
    const int cursor_col = state.screen.cursor_col;
    const int cursor_row = state.screen.cursor_row;
    const uint8_t text_attr = state.screen.text_attr;

    MouseHide(state);
    ++boxes.redrawing;
    if (boxes.redrawing == 1) {
        LayOutBrowsingScreen(state, LayoutRowsWanted(state));
    } else {
        // Inside a redraw whose window read failed: only its fatal message waits, over a bare
        // screen, so that the failing read is not tried again.
        const CursorShape shape = state.screen.cursor_shape;
        state.geo = ComputeGeometry(LayoutRowsWanted(state));
        state.screen = MakeTextScreen(state.geo.ScreenRows);
        state.screen.cursor_shape = shape;
    }
    --boxes.redrawing;
    int moved = 0;
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        SaveScreen(state, boxes.box[at].under);
        ShowKeyBar(state, KeyBar::NumbersOnly);
        if (boxes.box[at].place == nullptr) {
            moved = 0;
            continue;
        }
        const BoxPlace place = boxes.box[at].place(state);
        CopyBoxCells(state, shown[at], old_place[at], place);
        if (place.shadow) {
            DrawShadow(state, place.first_col, place.first_row, place.last_col, place.last_row);
        }
        moved = place.first_row - old_place[at].first_row;
    }
    const bool in_top_box =
        count > 0 && old_place[static_cast<size_t>(count - 1)].Contains(cursor_col, cursor_row);
    ConsoleGoto(state.screen, cursor_col, in_top_box ? cursor_row + moved : cursor_row);
    state.screen.text_attr = text_attr;
    MouseShow(state);
    return moved;
}

KeyCode RightClickConfirms(ProgramState&, int, int, bool right) {
    return right ? key::Enter : key::None;
}

void CloseForResize(ProgramState& state) {
    RedrawForResize(state);
    LeaveBox(state);
}
