// The aligned view's panes, marking, status fields and cursor.
#include "view/aligned_render.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "program_state.h"
#include "system/message_box.h"
#include "system/number_text.h"
#include "view/diff_marking.h"
#include "view/file_window.h"
#include "view/pane_render.h"
#include "view/relayout.h"

namespace {

// Draws both panes from the alignment's columns, then puts the marking, the cursor and the status
// fields over them. The panes share one TopColumn and one cursor index, so a cell at the same
// place in each shows the same column. The order matters: the cells are drawn first, the marking
// compares the characters already on the screen, the cursor's colours go over the marking, and the
// byte fields are copied from the cells. A caller may set TopColumn out of range, since
// LoadAndDrawAlignedPane clamps it before use.
constexpr int kOffsetFieldEnd = 65;  // offset fields end here and grow leftwards
constexpr int kPercentColumn = 76;
constexpr int64_t kWindowSpan = kWindowSize - 1;  // the page must fit below base + span
constexpr int64_t kWindowLead = 16000;            // bytes kept before the page on a re-read

const Alignment& AlignmentOf(const ProgramState& state) { return state.aligned.alignment; }

// The top column of the last full page, or 0 when the alignment is shorter than a page: 1000
// columns with a page of 160 give 840.
int64_t LargestTopColumn(const ProgramState& state) {
    return std::max<int64_t>(0, AlignmentOf(state).columns - state.geo.PageBytes);
}

// Re-reads pane p's window when the page's bytes [first, first + PageBytes) leave it.
void KeepWindowOver(ProgramState& state, PaneId p, int64_t first) {
    PaneState& pane = state.view.pane[p];
    // PageBytes is the most a page can need of one file, as gaps take up columns but no bytes.
    if (first >= pane.WindowBase && first + state.geo.PageBytes <= pane.WindowBase + kWindowSpan) {
        return;
    }
    // The lead lets the view move back for a while without another read: first 50000 puts the base
    // at 34000, first 9000 puts it at 0.
    pane.WindowBase = std::max<int64_t>(0, first - kWindowLead);
    if (!ReadPaneWindow(state, p)) MessageBox(state, kMessageDiskError, MessageKind::Fatal);
}

void DrawThumb(ProgramState& state, PaneId p) {
    const Geometry& g = state.geo;
    PaneState& pane = state.view.pane[p];
    // ThumbRow still holds the row of the last drawing, so the old thumb is wiped before the new
    // row is worked out.
    PutChar(state.screen, 0, pane.ThumbRow, kTrackChar);
    const int64_t largest = LargestTopColumn(state);
    int row = g.FirstRow[p] + 1;
    if (largest > 0) {
        // The thumb has HalfRows - 4 rows to travel below its first one. With HalfRows 14 and a
        // largest top column of 840, TopColumn 420 moves it 5 rows down. An alignment that fits on
        // one page leaves it at the first row.
        const long double travel = g.HalfRows - 4;
        row += static_cast<int>(
            std::llround(travel * static_cast<long double>(state.aligned.TopColumn) / largest));
    }
    pane.ThumbRow = row;
    PutChar(state.screen, 0, row, kThumbChar);
}

void WriteAddress(ProgramState& state, PaneId p, int row, int64_t offset) {
    const int64_t size = state.view.file[p].FileSize;
    const AddressSpan span = AddressColumns(size);
    // The number of digits comes from the file's size, not from the offset, so the addresses of a
    // pane all have the same width.
    const std::string address = HexDigitsOf(static_cast<uint64_t>(offset), AddressDigits(size));
    for (size_t i = 0; i < address.size(); ++i) {
        PutChar(state.screen, span.first + static_cast<int>(i), row,
                static_cast<uint8_t>(address[i]));
    }
    PutChar(state.screen, span.colon, row, ':');
}

void WriteColumnCells(ProgramState& state, PaneId p, int row, int i, const ColumnCell& cell) {
    TextScreen& s = state.screen;
    uint8_t value = 0;
    // A cell past the end has gap set too, so past_end is ruled out here; otherwise the area after
    // the last column would fill with dashes.
    if (!cell.past_end && cell.gap) {
        PutChar(s, HexColumn(i), row, '-');
        PutChar(s, HexColumn(i) + 1, row, '-');
        PutChar(s, CharColumn(i), row, ' ');
    } else if (cell.past_end || !WindowByteAt(state, p, cell.offset, &value)) {
        // Beyond the columns, or a byte the last read did not give (the file shrank): blank.
        PutChar(s, HexColumn(i), row, ' ');
        PutChar(s, HexColumn(i) + 1, row, ' ');
        PutChar(s, CharColumn(i), row, ' ');
    } else {
        const std::string hex = HexByte(value);
        PutChar(s, HexColumn(i), row, static_cast<uint8_t>(hex[0]));
        PutChar(s, HexColumn(i) + 1, row, static_cast<uint8_t>(hex[1]));
        // The byte goes to the screen unchanged, and ColumnDiffers later reads it back from this
        // cell.
        PutChar(s, CharColumn(i), row, value);
    }
    PutChar(s, HexColumn(i) + 2, row, ' ');
}

// Whether the column at the page's line k, column i differs: a gap or the end on either side,
// or a changed column whose two bytes (as the character cells show them) differ.
bool ColumnDiffers(const ProgramState& state, const ColumnCell& upper, const ColumnCell& lower,
                   int k, int i) {
    // One past_end is enough, as it depends on the column alone and both cells are of the same
    // column.
    if (upper.past_end || upper.gap || lower.gap) return true;
    if (upper.kind == SegmentKind::Equal) return false;
    const Geometry& g = state.geo;
    // Both panes must already be drawn for the same TopColumn, or an old character would be
    // compared with a new one.
    return CharAt(state.screen, CharColumn(i), g.FirstRow[kUpperPane] + k) !=
           CharAt(state.screen, CharColumn(i), g.FirstRow[kLowerPane] + k);
}

uint8_t CellAttr(const ProgramState& state, const ColumnCell& own, bool differs) {
    const ColorScheme& c = state.scheme;
    // The side without a byte gets the gap colour, while the byte opposite it gets AttrDiff. Cells
    // past the end also end up with AttrDiff, because ColumnDiffers is true for them.
    if (own.gap && !own.past_end) return c.AttrGap;
    return differs ? c.AttrDiff : c.AttrByte;
}

// Colours the character and the two hex digits of a cell; the blank after the digits keeps its
// attribute.
void PaintCells(TextScreen& s, int i, int row, uint8_t attr) {
    PutAttr(s, CharColumn(i), row, attr);
    PutAttr(s, HexColumn(i), row, attr);
    PutAttr(s, HexColumn(i) + 1, row, attr);
}

// The cursor on the active pane's cell and its echo on the other pane's, over the marking.
void HighlightAlignedCursor(ProgramState& state) {
    TextScreen& s = state.screen;
    const ColorScheme& c = state.scheme;
    const PaneId active = state.ActivePane;
    const PaneState& pane = state.view.pane[active];
    const PaneState& echo = state.view.pane[OtherPane(active)];
    // A gap always differs from what stands opposite it.
    const int index = AlignedCursorIndex(state);
    const bool differs =
        ColumnDiffers(state, AlignedCursorCell(state, kUpperPane),
                      AlignedCursorCell(state, kLowerPane), index / 16, index % 16);
    PaintCells(s, pane.CursorCol, pane.CursorRow, differs ? c.AttrCursorDiff : c.AttrCursor);
    PaintCells(s, echo.CursorCol, echo.CursorRow, differs ? c.AttrEchoDiff : c.AttrEcho);
    state.view.LastCursorCell = CursorCell{pane.CursorCol, pane.CursorRow};
}

void WritePaneStatus(ProgramState& state, PaneId p) {
    const int row = state.geo.TitleRow[p];
    const int digits = AddressDigits(state.view.file[p].FileSize);
    const std::string offset =
        HexDigitsOf(static_cast<uint64_t>(AlignedOffsetUnderCursor(state, p)), digits);
    // The field is aligned on its last column: 8 digits start at 58 and end at 65.
    ConsoleWriteAt(state.screen, kOffsetFieldEnd + 1 - digits, row, offset);
    // The percentage is worked out from the top column, not from the cursor or a file offset, so
    // both panes show the same figure.
    ConsoleWriteAt(state.screen, kPercentColumn, row,
                   PositionPercentText(state.aligned.TopColumn, AlignmentOf(state).columns,
                                       state.geo.PageBytes));
}

// Both bytes of the cursor's column while it differs, copied from the cells; blanks otherwise.
void WriteByteFields(ProgramState& state) {
    TextScreen& s = state.screen;
    const Geometry& g = state.geo;
    const int index = AlignedCursorIndex(state);
    const int k = index / 16;
    const int i = index % 16;
    const ColumnCell upper = AlignedCursorCell(state, kUpperPane);
    const ColumnCell lower = AlignedCursorCell(state, kLowerPane);
    if (!ColumnDiffers(state, upper, lower, k, i)) {
        // These are the columns of the two hex pairs and the two characters. They are blanked so
        // that the bytes of an earlier difference do not stay in view.
        for (int col : {39, 40, 42, 43, 48, 50}) PutChar(s, col, 0, ' ');
        return;
    }
    const int u = g.FirstRow[kUpperPane] + k;
    const int l = g.FirstRow[kLowerPane] + k;
    // Copying from the cells makes a gap appear here as it does in its pane, as two dashes and a
    // blank character.
    PutChar(s, 39, 0, CharAt(s, HexColumn(i), u));
    PutChar(s, 40, 0, CharAt(s, HexColumn(i) + 1, u));
    PutChar(s, 42, 0, CharAt(s, HexColumn(i), l));
    PutChar(s, 43, 0, CharAt(s, HexColumn(i) + 1, l));
    PutChar(s, 48, 0, CharAt(s, CharColumn(i), u));
    PutChar(s, 50, 0, CharAt(s, CharColumn(i), l));
}

}  // namespace

int AlignedCursorIndex(const ProgramState& state) {
    const PaneId a = state.ActivePane;
    const PaneState& pane = state.view.pane[a];
    // Read from the active pane alone. A cursor two rows below FirstRow in cell 5 has index 37.
    return 16 * (pane.CursorRow - state.geo.FirstRow[a]) + pane.CursorCol;
}

// May lie beyond the alignment's last column until PlaceAlignedCursor has brought the cursor back.
int64_t AlignedCursorColumn(const ProgramState& state) {
    return state.aligned.TopColumn + AlignedCursorIndex(state);
}

ColumnCell AlignedCursorCell(const ProgramState& state, PaneId p) {
    return CellOfColumn(AlignmentOf(state), PaneShowsA(p), AlignedCursorColumn(state));
}

int64_t AlignedOffsetUnderCursor(const ProgramState& state, PaneId p) {
    return AlignedCursorCell(state, p).offset;
}

void SetAlignedCursorIndex(ProgramState& state, int index) {
    // Both panes are set together, which keeps cursor and echo on one column. The index must be
    // from 0 to PageBytes - 1, or the row falls outside the pane.
    for (PaneId p : {kUpperPane, kLowerPane}) {
        PaneState& pane = state.view.pane[p];
        pane.CursorRow = state.geo.FirstRow[p] + index / 16;
        pane.CursorCol = index % 16;
    }
}

// The limit depends on PageBytes, so a new geometry calls for clamping again.
void ClampTopColumn(ProgramState& state) {
    state.aligned.TopColumn =
        std::clamp<int64_t>(state.aligned.TopColumn, 0, LargestTopColumn(state));
}

void LoadAndDrawAlignedPane(ProgramState& state, PaneId p) {
    // This comes before the walk starts, so that the first column drawn is the one the thumb and
    // the status are worked out from.
    ClampTopColumn(state);
    const Alignment& alignment = AlignmentOf(state);
    const bool in_a = PaneShowsA(p);
    const Geometry& g = state.geo;
    ColumnWalk walk = StartColumnWalk(alignment, state.aligned.TopColumn);
    const int64_t first = WalkCell(walk, in_a).offset;
    state.view.pane[p].TopOffset = first;
    // The window must cover the page before any cell is written, because WriteColumnCells takes
    // its bytes from it.
    KeepWindowOver(state, p, first);
    MouseHide(state);
    DrawThumb(state, p);
    for (int k = 0; k < g.PageLines; ++k) {
        const int row = g.FirstRow[p] + k;
        // A gap stands at the offset of the next byte: the row's first byte, if it has one.
        WriteAddress(state, p, row, WalkCell(walk, in_a).offset);
        // The walk is not restarted for each line: after 16 steps it stands on the first column of
        // the next one, which gives that line's address.
        for (int i = 0; i < 16; ++i, StepColumnWalk(walk)) {
            WriteColumnCells(state, p, row, i, WalkCell(walk, in_a));
        }
    }
    MouseShow(state);
}

void DrawAlignedPanes(ProgramState& state) {
    // The first call already clamps TopColumn, so the second pane is drawn from the same column.
    LoadAndDrawAlignedPane(state, OtherPane(state.ActivePane));
    LoadAndDrawAlignedPane(state, state.ActivePane);
}

void MarkAlignedDifferences(ProgramState& state) {
    TextScreen& s = state.screen;
    const Geometry& g = state.geo;
    MouseHide(state);
    // One walk serves both sides, as the two panes show the same columns.
    ColumnWalk walk = StartColumnWalk(AlignmentOf(state), state.aligned.TopColumn);
    for (int k = 0; k < g.PageLines; ++k) {
        for (int i = 0; i < 16; ++i, StepColumnWalk(walk)) {
            const ColumnCell upper = WalkCell(walk, true);
            const ColumnCell lower = WalkCell(walk, false);
            const bool differs = ColumnDiffers(state, upper, lower, k, i);
            PaintCells(s, i, g.FirstRow[kUpperPane] + k, CellAttr(state, upper, differs));
            PaintCells(s, i, g.FirstRow[kLowerPane] + k, CellAttr(state, lower, differs));
        }
    }
    MouseShow(state);
}

void UpdateAlignedStatus(ProgramState& state) {
    MouseHide(state);
    WritePaneStatus(state, kUpperPane);
    WritePaneStatus(state, kLowerPane);
    // This sets the attributes of every cell on the page, which also takes the cursor's colours
    // off the cell it has left.
    MarkAlignedDifferences(state);
    HighlightAlignedCursor(state);
    WriteByteFields(state);
    MouseShow(state);
}

void PlaceAlignedCursor(ProgramState& state) {
    const int64_t last = AlignmentOf(state).columns - 1;
    // With top column 96 and last column 110, index 20 would be column 116 and is brought back to
    // 14. With no columns at all last is -1 and the index becomes 0.
    if (AlignedCursorColumn(state) > last) {
        SetAlignedCursorIndex(
            state, static_cast<int>(std::max<int64_t>(0, last - state.aligned.TopColumn)));
    } else {
        // Setting the same index again is not idle: it gives the other pane the active pane's line
        // and cell.
        SetAlignedCursorIndex(state, AlignedCursorIndex(state));
    }
    UpdateAlignedStatus(state);
}

void ShowAlignedColumn(ProgramState& state, int64_t column) {
    // The inner max keeps the upper bound at 0 for an empty alignment; std::clamp needs a bound
    // that is not below the lower one.
    column = std::clamp<int64_t>(column, 0, std::max<int64_t>(0, AlignmentOf(state).columns - 1));
    state.aligned.TopColumn = column;
    DrawAlignedPanes(state);
    // Drawing may have clamped TopColumn, so the index is taken afterwards. In 1000 columns with a
    // page of 160, column 950 is asked for as the top, the top becomes 840 and the cursor goes to
    // index 110.
    SetAlignedCursorIndex(state, static_cast<int>(column - state.aligned.TopColumn));
    PlaceAlignedCursor(state);
}

void MoveAlignedPaneTo(ProgramState& state, PaneId p) {
    // The target is an offset in pane p's file, but both panes move, since its column is shown in
    // each.
    const int64_t offset = state.view.pane[p].TargetOffset;
    ShowAlignedColumn(state, ColumnOfOffset(AlignmentOf(state), PaneShowsA(p), offset));
}

void LayOutAlignedScreen(ProgramState& state, int rows) {
    // Column and cell are taken before the new frame is laid out, because the index is counted
    // from FirstRow of the geometry in force.
    const int64_t column = AlignedCursorColumn(state);
    const int line_column = AlignedCursorIndex(state) % 16;
    const uint8_t text_attr = state.screen.text_attr;
    DrawFrameForRows(state, rows);
    // The cursor's column stays where the new page shows it, else on the new last line.
    ClampTopColumn(state);
    if (column - state.aligned.TopColumn >= state.geo.PageBytes) {
        // With a new page of 160, top column 0 and the cursor on column 200, the cell in the line
        // is 8 and the top becomes 200 - 144 - 8 = 48. The cursor then has index 152, cell 8 of
        // the last line.
        state.aligned.TopColumn = column - (state.geo.PageBytes - 16) - line_column;
        // Near the end that top can be too large: with 201 columns the limit is 41, so 48 is cut
        // to 41 and column 200 stands at index 159.
        ClampTopColumn(state);
    }
    DrawAlignedPanes(state);
    SetAlignedCursorIndex(state, static_cast<int>(column - state.aligned.TopColumn));
    PlaceAlignedCursor(state);
    // Puts back the console attribute from before the redraw, so that later console writing keeps
    // its colour.
    state.screen.text_attr = text_attr;
}
