// The browsing screen laid out for a new number of rows.
#include "view/relayout.h"

#include <cstdint>

#include "program_state.h"
#include "view/aligned_render.h"
#include "view/diff_marking.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

// Puts pane p's cursor back on the byte at `offset` if the page shows it, else in its column
// of the last line (PlaceCursor later takes it onto the last byte if that lies past the end).
void KeepCursorOnItsByte(ProgramState& state, PaneId p, int64_t offset) {
    const Geometry& g = state.geo;
    PaneState& pane = state.view.pane[p];
    const int64_t d = offset - pane.TopOffset;
    if (d >= 0 && d < g.PageBytes) {
        pane.CursorRow = g.FirstRow[p] + static_cast<int>(d / 16);
        pane.CursorCol = static_cast<int>(d % 16);
    } else {
        pane.CursorRow = d < 0 ? g.FirstRow[p] : g.LastRow[p];
    }
}

}  // namespace

void DrawFrameForRows(ProgramState& state, int rows) {
    const CursorShape shape = state.screen.cursor_shape;
    state.geo = ComputeGeometry(rows);
    state.screen = MakeTextScreen(rows);
    state.screen.cursor_shape = shape;
    DrawFrame(state);
    // The frame drew a plain track; each thumb is drawn from a row of it.
    for (PaneId p : {kLowerPane, kUpperPane}) {
        state.view.pane[p].ThumbRow = state.geo.FirstRow[p] + 1;
    }
}

void LayOutBrowsingScreen(ProgramState& state, int rows) {
    if (state.aligned.on) return LayOutAlignedScreen(state, rows);
    const PaneId active = state.ActivePane;
    const PaneId other = OtherPane(active);
    int64_t offset[2];
    for (PaneId p : {kUpperPane, kLowerPane}) offset[p] = OffsetUnderCursor(state, p);
    const uint8_t text_attr = state.screen.text_attr;

    DrawFrameForRows(state, rows);
    for (PaneId p : {kLowerPane, kUpperPane}) LoadAndDrawPane(state, p);

    KeepCursorOnItsByte(state, active, offset[active]);
    PaneState& o = state.view.pane[other];
    if (state.SyncMode) {
        o.CursorCol = state.view.pane[active].CursorCol;
        o.CursorRow = state.view.pane[active].CursorRow + state.geo.RowToOther[active];
    } else {
        KeepCursorOnItsByte(state, other, offset[other]);
    }
    // The old highlighted cell is gone with the old screen.
    state.view.LastCursorCell = CursorCell{o.CursorCol, o.CursorRow};
    MarkDifferences(state);
    PlaceCursor(state, other);
    UpdateStatus(state);
    state.screen.text_attr = text_attr;
}
