// The aligned view's navigation keys over columns.
#include "view/aligned_navigation.h"

#include "program_state.h"
#include "view/aligned_render.h"

namespace {

// Turns each navigation key into a change of the cursor's index on the page, of the view's
// TopColumn, or of both. The index counts cells from 0 to PageBytes - 1, 16 to a line, and holds
// for both panes. When the view moves, the panes are drawn first and PlaceAt comes last, because
// it refreshes the marking and the status from the cells drawn.
int LastIndex(const ProgramState& state) { return state.geo.PageBytes - 1; }

// Moves the view by `columns` (clamped), redraws both panes and gives whether it moved.
bool MoveView(ProgramState& state, int64_t columns) {
    // Drawing clamps TopColumn, so the comparison at the end sees where the view really went: at
    // column 0 a move by -16 gives false.
    const int64_t before = state.aligned.TopColumn;
    state.aligned.TopColumn += columns;
    DrawAlignedPanes(state);
    return state.aligned.TopColumn != before;
}

void PlaceAt(ProgramState& state, int index) {
    // The index is set first because PlaceAlignedCursor starts from it and may pull it back onto
    // the last column.
    SetAlignedCursorIndex(state, index);
    PlaceAlignedCursor(state);
}

}  // namespace

void AlignedLineUp(ProgramState& state) {
    const int index = AlignedCursorIndex(state);
    if (index >= 16) return PlaceAt(state, index - 16);
    MoveView(state, -16);
    PlaceAt(state, index);
}

void AlignedLineDown(ProgramState& state) {
    const int index = AlignedCursorIndex(state);
    if (index + 16 <= LastIndex(state)) return PlaceAt(state, index + 16);
    MoveView(state, 16);
    PlaceAt(state, index);
}

void AlignedCellBack(ProgramState& state) {
    const int index = AlignedCursorIndex(state);
    if (index > 0) return PlaceAt(state, index - 1);
    // The index stays at the edge while the view slides under it, so the cursor still reaches the
    // column before.
    MoveView(state, -1);
    PlaceAt(state, index);
}

void AlignedCellForward(ProgramState& state) {
    const int index = AlignedCursorIndex(state);
    if (index < LastIndex(state)) return PlaceAt(state, index + 1);
    MoveView(state, 1);
    PlaceAt(state, index);
}

void AlignedViewUpLine(ProgramState& state) {
    const int index = AlignedCursorIndex(state);
    const bool moved = MoveView(state, -16);
    // From top column 32 and index 5 the cursor is on column 37; with the top at 16, index 21 is
    // column 37 again. On the last line the index cannot grow, so the cursor changes column.
    PlaceAt(state, moved && index + 16 <= LastIndex(state) ? index + 16 : index);
}

void AlignedViewDownLine(ProgramState& state) {
    const int index = AlignedCursorIndex(state);
    const bool moved = MoveView(state, 16);
    PlaceAt(state, moved && index >= 16 ? index - 16 : index);
}

void AlignedViewBackColumn(ProgramState& state) {
    const int index = AlignedCursorIndex(state);
    const bool moved = MoveView(state, -1);
    PlaceAt(state, moved && index < LastIndex(state) ? index + 1 : index);
}

void AlignedViewForwardColumn(ProgramState& state) {
    const int index = AlignedCursorIndex(state);
    const bool moved = MoveView(state, 1);
    PlaceAt(state, moved && index > 0 ? index - 1 : index);
}

void AlignedPageUp(ProgramState& state) {
    MoveView(state, -state.geo.PageBytes);
    PlaceAt(state, AlignedCursorIndex(state));
}

void AlignedPageDown(ProgramState& state) {
    MoveView(state, state.geo.PageBytes);
    // The index is unchanged, but the new page still needs its marking, cursor and status.
    PlaceAt(state, AlignedCursorIndex(state));
}

void AlignedStart(ProgramState& state) {
    state.aligned.TopColumn = 0;
    DrawAlignedPanes(state);
    PlaceAt(state, 0);
}

void AlignedEnd(ProgramState& state) {
    state.aligned.TopColumn = state.aligned.alignment.columns;  // clamped to the last page
    DrawAlignedPanes(state);
    PlaceAt(state, LastIndex(state));
}

void AlignedStartOfLine(ProgramState& state) {
    // Integer division drops the cell within the line: index 37 gives 32, and 47 for the line's
    // end.
    PlaceAt(state, AlignedCursorIndex(state) / 16 * 16);
}

void AlignedEndOfLine(ProgramState& state) {
    PlaceAt(state, AlignedCursorIndex(state) / 16 * 16 + 15);
}
