// File windows: clamping, the window rule, the thumb, MovePaneTo and reopening a pane's file.
#include "view/file_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "program_state.h"
#include "system/message_box.h"
#include "view/aligned_render.h"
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

// Reads kWindowSize bytes of pane p's file from its WindowBase into the buffer; the count read,
// or -1 (IoResult set) when the read failed.
int64_t ReadWindowInto(ProgramState& state, PaneId p, uint8_t* buffer) {
    DiskFile& file = state.view.file[p].file;
    SeekFile(state.files, file, state.view.pane[p].WindowBase);
    const int64_t count = ReadBlock(state.files, file, buffer, kWindowSize);
    return state.files.IoResult != 0 ? -1 : count;
}

}  // namespace

bool ReadPaneWindow(ProgramState& state, PaneId p) {
    PaneState& pane = state.view.pane[p];
    pane.WindowFill = ReadWindowInto(state, p, PaneWindow(state.view, p));
    if (FetchIoResult(state.files) != 0) {
        pane.WindowFill = 0;
        return false;
    }
    return true;
}

bool RefreshPaneWindow(ProgramState& state, PaneId p) {
    // Read aside first, so that a failed read leaves the window and the screen as they were.
    std::vector<uint8_t> fresh(kWindowSize);
    const int64_t count = ReadWindowInto(state, p, fresh.data());
    if (FetchIoResult(state.files) != 0) return false;
    std::copy(fresh.begin(), fresh.end(), PaneWindow(state.view, p));
    state.view.pane[p].WindowFill = count;
    LoadAndDrawPane(state, p);
    return true;
}

bool WindowByteAt(const ProgramState& state, PaneId p, int64_t position, uint8_t* value) {
    const PaneState& pane = state.view.pane[p];
    const int64_t in_window = position - pane.WindowBase;
    if (position < 0 || position >= state.view.file[p].FileSize || in_window < 0 ||
        in_window >= pane.WindowFill) {
        return false;
    }
    *value = state.view.WindowBuffer[static_cast<size_t>(p * kWindowSize + in_window)];
    return true;
}

bool ReopenPaneFile(ProgramState& state, PaneId p, DiskFile& out, OpenMode mode) {
    // Write would create or empty the file: never a way to reach a file that is shown.
    if (mode == OpenMode::Write) return false;
    FileSlot& slot = state.view.file[p];
    if (slot.file.is_pipe_copy) {
        // The copy of a pipe has no name to open and takes no writes.
        if (mode != OpenMode::Read) return false;
        return ReopenOpenFile(state.files, slot.file, out) == 0;
    }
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
    // The aligned view draws the pane as columns; every caller's redraw goes there.
    if (state.aligned.on) return LoadAndDrawAlignedPane(state, p);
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
    if (state.aligned.on) return AlignedOffsetUnderCursor(state, p);
    const PaneState& pane = state.view.pane[p];
    return pane.TopOffset + 16 * static_cast<int64_t>(pane.CursorRow - state.geo.FirstRow[p]) +
           pane.CursorCol;
}

void MovePaneTo(ProgramState& state, PaneId p) {
    if (state.aligned.on) return MoveAlignedPaneTo(state, p);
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
