// Navigation handlers: each moves one pane's cursor, view, or both. The clamps at both ends come
// from LoadAndDrawPane (the view) and PlaceCursor (the cursor).
#include "view/navigation.h"

#include "program_state.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

// Carries out the navigation moves by changing TopOffset or the cursor cell first and then calling
// LoadAndDrawPane or PlaceCursor to bring the new value into range and show it. A handler may
// therefore set a TopOffset outside the file for a moment, but has to redraw before it reads the
// value back. The helpers report whether a move took effect, and the handlers use that to choose
// between moving the cursor and moving the view, or to do both.
PaneState& Pane(ProgramState& state, PaneId p) { return state.view.pane[p]; }

void MoveView(ProgramState& state, PaneId p, int64_t delta) {
    Pane(state, p).TopOffset += delta;
    LoadAndDrawPane(state, p);
}

// Moves the view and reports whether TopOffset really changed.
bool MoveViewChanged(ProgramState& state, PaneId p, int64_t delta) {
    // Compared after the redraw has clamped TopOffset: at 0 a delta of -16 ends at 0 again and
    // reports false.
    const int64_t before = Pane(state, p).TopOffset;
    MoveView(state, p, delta);
    return Pane(state, p).TopOffset != before;
}

// Moves the cursor one byte back over the page and places it; false on the top-left cell.
bool CursorBackInPage(ProgramState& state, PaneId p) {
    PaneState& pane = Pane(state, p);
    if (pane.CursorCol > 0) {
        --pane.CursorCol;
    } else if (pane.CursorRow > state.geo.FirstRow[p]) {
        // Rows hold 16 consecutive bytes, so column 15 of the row above is exactly one byte back.
        --pane.CursorRow;
        pane.CursorCol = 15;
    } else {
        return false;
    }
    PlaceCursor(state, p);
    return true;
}

// Moves the cursor one byte forward over the page and places it; false on the bottom-right cell.
bool CursorForwardInPage(ProgramState& state, PaneId p) {
    PaneState& pane = Pane(state, p);
    if (pane.CursorCol < 15) {
        ++pane.CursorCol;
    } else if (pane.CursorRow < state.geo.LastRow[p]) {
        ++pane.CursorRow;
        pane.CursorCol = 0;
    } else {
        return false;
    }
    PlaceCursor(state, p);
    return true;
}

}  // namespace

void LineUp(ProgramState& state, PaneId p) {
    PaneState& pane = Pane(state, p);
    if (pane.CursorRow > state.geo.FirstRow[p]) {
        --pane.CursorRow;
        PlaceCursor(state, p);
    } else {
        // On the first row the cursor cell stays and the bytes scroll under it, so the offset
        // still falls by 16 unless the clamp shortens the step.
        MoveView(state, p, -16);
    }
}

void LineDown(ProgramState& state, PaneId p) {
    PaneState& pane = Pane(state, p);
    if (pane.CursorRow < state.geo.LastRow[p]) {
        ++pane.CursorRow;
        PlaceCursor(state, p);
    } else {
        MoveView(state, p, 16);
    }
}

void ByteBack(ProgramState& state, PaneId p) {
    // The view moves only when the cursor is already on the top-left cell, where it then remains.
    if (!CursorBackInPage(state, p)) MoveView(state, p, -1);
}

void ByteForward(ProgramState& state, PaneId p) {
    if (!CursorForwardInPage(state, p)) MoveView(state, p, 1);
}

void ViewUpLine(ProgramState& state, PaneId p) {
    if (MoveViewChanged(state, p, -16) && Pane(state, p).CursorRow < state.geo.LastRow[p]) {
        ++Pane(state, p).CursorRow;
        PlaceCursor(state, p);
    }
}

void ViewDownLine(ProgramState& state, PaneId p) {
    if (MoveViewChanged(state, p, 16) && Pane(state, p).CursorRow > state.geo.FirstRow[p]) {
        --Pane(state, p).CursorRow;
        PlaceCursor(state, p);
    }
}

void ViewBackByte(ProgramState& state, PaneId p) {
    // The cursor's step forward cancels the view's step back. On the bottom-right cell the helper
    // does nothing, and the cursor then stands one byte earlier.
    if (MoveViewChanged(state, p, -1)) CursorForwardInPage(state, p);
}

void ViewForwardByte(ProgramState& state, PaneId p) {
    if (MoveViewChanged(state, p, 1)) CursorBackInPage(state, p);
}

void PageUp(ProgramState& state, PaneId p) { MoveView(state, p, -state.geo.PageBytes); }

void PageDown(ProgramState& state, PaneId p) { MoveView(state, p, state.geo.PageBytes); }

void StartOfFile(ProgramState& state, PaneId p) {
    Pane(state, p).TopOffset = 0;
    LoadAndDrawPane(state, p);
    Pane(state, p).CursorRow = state.geo.FirstRow[p];
    Pane(state, p).CursorCol = 0;
    PlaceCursor(state, p);
}

void EndOfFile(ProgramState& state, PaneId p) {
    // Negative for a file shorter than a page, which the redraw turns into 0.
    Pane(state, p).TopOffset = state.view.file[p].FileSize - state.geo.PageBytes;
    LoadAndDrawPane(state, p);
    // In a file shorter than a page this cell lies past the last byte, and the clamp in
    // PlaceCursor has to bring the cursor back.
    Pane(state, p).CursorRow = state.geo.LastRow[p];
    Pane(state, p).CursorCol = 15;
    PlaceCursor(state, p);
}

void StartOfLine(ProgramState& state, PaneId p) {
    Pane(state, p).CursorCol = 0;
    PlaceCursor(state, p);
}

void EndOfLine(ProgramState& state, PaneId p) {
    Pane(state, p).CursorCol = 15;
    PlaceCursor(state, p);
}
