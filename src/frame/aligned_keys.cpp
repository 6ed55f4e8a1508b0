// The aligned view's key table and its mouse commands.
#include "frame/aligned_keys.h"

#include <algorithm>
#include <array>

#include "commands/aligned_commands.h"
#include "commands/aligned_map.h"
#include "program_state.h"
#include "system/mouse_wheel.h"
#include "view/aligned_navigation.h"
#include "view/aligned_render.h"

namespace {

// Binds key codes to the aligned view's commands in one constant table and runs the command found
// for a code. Mouse actions arrive as codes too, and their handlers take the row, byte column and
// wheel direction from state.mouse. A key bound to the empty command still counts as handled, so
// RunAlignedKey gives true for it and not the false that means no command.
void DoNothing(ProgramState&) {}

// Row and byte column become an index into the page, 16 cells to a row: byte column 5 in a pane's
// third row gives 16 * 2 + 5 = 37. A click in neither pane's rows leaves the cursor alone.
void PlaceOnClickedColumn(ProgramState& state) {
    const Geometry& g = state.geo;
    const int row = state.mouse.ClickedRow;
    for (PaneId p : {kUpperPane, kLowerPane}) {
        if (row < g.FirstRow[p] || row > g.LastRow[p]) continue;
        SetAlignedCursorIndex(state, 16 * (row - g.FirstRow[p]) + state.mouse.ClickedByteCol);
        PlaceAlignedCursor(state);
        return;
    }
}

// The columns one row of the thumb stands for, rounded half away from zero.
int64_t ColumnsPerThumbRow(const ProgramState& state) {
    // A span of 1005 columns over a travel of 10 gives (1005 + 5) / 10 = 101. The result is 0 when
    // the alignment fits the page, the pane is too low, or the span is under half the travel; a
    // drag then does nothing.
    const int64_t span = state.aligned.alignment.columns - state.geo.PageBytes;
    const int64_t travel = state.geo.HalfRows - 4;
    if (span <= 0 || travel <= 0) return 0;
    return (span + travel / 2) / travel;
}

void DragThumbOverColumns(ProgramState& state) {
    const int64_t step = ColumnsPerThumbRow(state);
    if (step <= 0) return;
    const PaneState& pane = state.view.pane[state.ActivePane];
    for (int pass = 0; pass < state.geo.PageLines; ++pass) {
        const int rows = state.mouse.PointerRow - pane.ThumbRow;
        if (rows == 0) return;
        // The distance is never 0 here, so an unchanged TopColumn after drawing means the draw set
        // it back, and further passes would not move the view.
        const int64_t before = state.aligned.TopColumn;
        state.aligned.TopColumn += step * rows;
        DrawAlignedPanes(state);
        if (state.aligned.TopColumn == before) return;
    }
}

void ScrollColumnsByWheel(ProgramState& state) {
    for (int line = 0; line < kWheelLines; ++line) {
        if (state.mouse.WheelDown) {
            AlignedViewDownLine(state);
        } else {
            AlignedViewUpLine(state);
        }
    }
}

// The size must match the number of entries: a larger one would leave trailing entries with a null
// run.
constexpr std::array<AlignedKeyBinding, 28> kAlignedKeys{{
    {key::Home, AlignedStartOfLine},
    {key::Up, AlignedLineUp},
    {key::PgUp, AlignedPageUp},
    {key::Left, AlignedCellBack},
    {key::Right, AlignedCellForward},
    {key::End, AlignedEndOfLine},
    {key::Down, AlignedLineDown},
    {key::PgDn, AlignedPageDown},
    {key::CtrlLeft, AlignedViewBackColumn},
    {key::CtrlRight, AlignedViewForwardColumn},
    {key::CtrlEnd, AlignedEnd},
    {key::CtrlPgDn, AlignedEnd},
    {key::CtrlHome, AlignedStart},
    {key::CtrlPgUp, AlignedStart},
    {key::CtrlUp, AlignedViewUpLine},
    {key::CtrlDown, AlignedViewDownLine},
    {key::Enter, DoNothing},
    {key::F6, DoNothing},
    {key::F8, AlignedDifferenceMap},
    {key::F9, AlignedLoadNewFile},
    {key::Plus, NextEdit},
    {key::Minus, PreviousEdit},
    {key::ShiftF7, AlignedSearchAgain},
    {key::F4, AlignedByteEditor},
    {key::ShiftF4, AlignedMatchByte},
    {key::ByteClicked, PlaceOnClickedColumn},
    {key::ThumbDragged, DragThumbOverColumns},
    {key::WheelScrolled, ScrollColumnsByWheel},
}};

}  // namespace

const AlignedKeyBinding* AlignedKeyTableBegin() { return kAlignedKeys.data(); }
size_t AlignedKeyTableSize() { return kAlignedKeys.size(); }

bool RunAlignedKey(ProgramState& state, KeyCode code) {
    // The first entry with the code wins, so a second binding of the same key would never run.
    const auto found = std::find_if(kAlignedKeys.begin(), kAlignedKeys.end(),
                                    [code](const AlignedKeyBinding& b) { return b.code == code; });
    if (found == kAlignedKeys.end()) return false;
    found->run(state);
    return true;
}
