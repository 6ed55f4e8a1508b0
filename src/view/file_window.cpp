// File windows: clamping, the window rule, the thumb, MovePaneTo and reopening a pane's file.
#include "view/file_window.h"

#include <cmath>

#include "program_state.h"
#include "system/message_box.h"
#include "view/pane_render.h"

namespace {

constexpr int64_t kWindowSpan = kWindowSize - 1;  // 32,000: the page must fit below base + span
constexpr int64_t kWindowLead = 16000;            // bytes kept before the page on a re-read

// The rows the thumb moves over below its first one: from the row under the up arrow to the
// row over the down arrow.
int ThumbTravel(const Geometry& g) { return g.HalfRows - 4; }

int ThumbRowFor(const ProgramState& state, PaneId p) {
    const Geometry& g = state.geo;
    const int64_t size = state.view.file[p].FileSize;
    if (size <= g.PageBytes) return g.FirstRow[p] + 1;
    const long double travel = ThumbTravel(g);
    const long double r = travel * static_cast<long double>(state.view.pane[p].TopOffset) /
                          static_cast<long double>(size - g.PageBytes);
    return g.FirstRow[p] + 1 + static_cast<int>(std::llround(r));
}

}  // namespace

bool ReadPaneWindow(ProgramState& state, PaneId p) {
    PaneState& pane = state.view.pane[p];
    DiskFile& file = state.view.file[p].file;
    SeekFile(state.files, file, pane.WindowBase);
    pane.WindowFill = ReadBlock(state.files, file, PaneWindow(state.view, p), kWindowSize);
    if (FetchIoResult(state.files) != 0) {
        pane.WindowFill = 0;
        return false;
    }
    return true;
}

bool ReopenPaneFile(ProgramState& state, PaneId p, DiskFile& out, OpenMode mode) {
    // Write would create or empty the file: never a way to reach a file that is shown.
    if (mode == OpenMode::Write) return false;
    FileSlot& slot = state.view.file[p];
    if (OpenFile(state.files, slot.OpenName, out, mode) != 0) return false;
    const bool same = SameOpenFile(state.files, slot.file, out);
    FetchIoResult(state.files);
    if (same) return true;
    CloseFile(state.files, out);
    FetchIoResult(state.files);
    return false;
}

void RereadPaneWindow(ProgramState& state, PaneId p) {
    if (!ReadPaneWindow(state, p)) MessageBox(state, kMessageDiskError, MessageKind::Fatal);
    LoadAndDrawPane(state, p);
}

void LoadAndDrawPane(ProgramState& state, PaneId p) {
    const Geometry& g = state.geo;
    PaneState& pane = state.view.pane[p];
    const int64_t size = state.view.file[p].FileSize;
    if (pane.TopOffset < 0) pane.TopOffset = 0;
    if (size > g.PageBytes) {
        if (pane.TopOffset > size - g.PageBytes) pane.TopOffset = size - g.PageBytes;
    } else {
        pane.TopOffset = 0;
    }

    const bool page_inside = pane.TopOffset >= pane.WindowBase &&
                             pane.TopOffset + g.PageBytes <= pane.WindowBase + kWindowSpan;
    if (!page_inside) {
        pane.WindowBase = pane.TopOffset - kWindowLead;
        if (pane.WindowBase < 0) pane.WindowBase = 0;
        if (!ReadPaneWindow(state, p)) MessageBox(state, kMessageDiskError, MessageKind::Fatal);
    }

    MouseHide(state);
    PutChar(state.screen, 0, pane.ThumbRow, kTrackChar);
    pane.ThumbRow = ThumbRowFor(state, p);
    PutChar(state.screen, 0, pane.ThumbRow, kThumbChar);
    for (int k = 0; k < g.PageLines; ++k) {
        DrawPaneLine(state, p, g.FirstRow[p] + k, pane.TopOffset + 16 * static_cast<int64_t>(k));
    }
    MouseShow(state);
}

int64_t OffsetUnderCursor(const ProgramState& state, PaneId p) {
    const PaneState& pane = state.view.pane[p];
    return pane.TopOffset + 16 * static_cast<int64_t>(pane.CursorRow - state.geo.FirstRow[p]) +
           pane.CursorCol;
}

void MovePaneTo(ProgramState& state, PaneId p) {
    PaneState& pane = state.view.pane[p];
    const int64_t size = state.view.file[p].FileSize;
    pane.TopOffset = pane.TargetOffset;
    LoadAndDrawPane(state, p);
    if (pane.TargetOffset > size - 1) pane.TargetOffset = size - 1;
    const int64_t d = pane.TargetOffset - pane.TopOffset;
    if (d >= 0 && d < state.geo.PageBytes) {
        pane.CursorRow = state.geo.FirstRow[p] + static_cast<int>(d / 16);
        pane.CursorCol = static_cast<int>(d % 16);
    } else {
        pane.CursorRow = state.geo.FirstRow[p];
        pane.CursorCol = 0;
    }
    PlaceCursor(state, p);
    PlaceCursor(state, OtherPane(p));
}

void CloseShownFiles(ProgramState& state) {
    for (FileSlot& slot : state.view.file) {
        if (slot.file.is_open) CloseFile(state.files, slot.file);
    }
}

int64_t ComputeThumbStep(const ProgramState& state, PaneId p) {
    const long double span =
        static_cast<long double>(state.view.file[p].FileSize - state.geo.PageBytes);
    // So that dragging the thumb by a row moves it by a row on every screen height.
    return std::llround(span / ThumbTravel(state.geo));
}
