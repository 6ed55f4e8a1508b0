// The cursor placed on a clicked byte, the view dragged by the thumb and scrolled by the wheel.
#include "frame/mouse_commands.h"

#include "program_state.h"
#include "system/mouse_wheel.h"
#include "view/file_window.h"
#include "view/navigation.h"
#include "view/pane_render.h"

void PlaceCursorOnClickedByte(ProgramState& state) {
    const PaneId active = state.ActivePane;
    const PaneId other = OtherPane(active);
    PaneState& pane = state.view.pane[active];
    pane.CursorCol = state.mouse.ClickedByteCol;
    pane.CursorRow = state.mouse.ClickedRow;
    if (state.SyncMode) {
        PaneState& echo = state.view.pane[other];
        echo.CursorCol = pane.CursorCol;
        // RowToOther is an offset added to a screen row of the active pane to reach the matching
        // row of the other one.
        echo.CursorRow = pane.CursorRow + state.geo.RowToOther[active];
        PlaceCursor(state, other);
    }
    PlaceCursor(state, active);
}

void DragThumb(ProgramState& state) {
    const PaneId active = state.ActivePane;
    const PaneId other = OtherPane(active);
    PaneState& pane = state.view.pane[active];
    if (pane.ThumbStep <= 0) return;
    for (int pass = 0; pass < state.geo.PageLines; ++pass) {
        // Signed: positive when the pointer is below the thumb. With ThumbStep 100, the thumb on
        // row 5 and the pointer on row 8, rows is 3 and the view moves 300 bytes forward. It is
        // computed afresh on each pass, since drawing can move the thumb.
        const int rows = state.mouse.PointerRow - pane.ThumbRow;
        if (rows == 0) return;
        const int64_t amount = pane.ThumbStep * rows;
        const int64_t before = pane.TopOffset;
        if (state.SyncMode) {
            state.view.pane[other].TopOffset += amount;
            LoadAndDrawPane(state, other);
        }
        pane.TopOffset += amount;
        LoadAndDrawPane(state, active);
        // Compared after the draw, which may have adjusted TopOffset. If the view ended where it
        // began, another pass would gain nothing.
        if (pane.TopOffset == before) return;
    }
}

void ScrollByWheel(ProgramState& state) {
    const NavigationHandler step = state.mouse.WheelDown ? ViewDownLine : ViewUpLine;
    for (int line = 0; line < kWheelLines; ++line) {
        if (state.SyncMode) {
            // With SyncMode on both panes move, so WheelPane plays no part.
            step(state, OtherPane(state.ActivePane));
            step(state, state.ActivePane);
        } else {
            step(state, state.mouse.WheelPane);
        }
    }
}
