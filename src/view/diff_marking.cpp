// Difference marking and status fields, worked out from the screen cells.
#include "view/diff_marking.h"

#include <cmath>
#include <cstdio>

#include "program_state.h"
#include "system/number_text.h"
#include "view/aligned_render.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

// Works out the positional view's colours and byte fields from cells already on the screen, so the
// panes have to be drawn before MarkDifferences or UpdateStatus runs. MarkDifferences compares
// facing rows and writes attributes, while UpdateStatus takes offsets and percentages from the
// pane records and the byte fields from the cells at the cursor. While the aligned view is on,
// both hand over to its counterparts before touching the screen.
constexpr int kOffsetFieldEnd = 65;  // offset fields end here and grow leftwards
constexpr int kPercentColumn = 76;

// The pane's position in percent: TopOffset over one less than the largest TopOffset.
std::string PercentText(const ProgramState& state, PaneId p) {
    return PositionPercentText(state.view.pane[p].TopOffset, state.view.file[p].FileSize,
                               state.geo.PageBytes);
}

}  // namespace

std::string PositionPercentText(int64_t top, int64_t size, int page_bytes) {
    if (size <= 1) return "100%";
    // The largest top is size - page_bytes and the divisor is one less: size 376 with a page of
    // 176 gives 199, so top 50 reads " 25%".
    const int64_t divisor = size - page_bytes - 1;
    long long value;
    if (divisor == 0) {
        // A file one byte longer than a page: its two views are the top and the end.
        value = top == 0 ? 0 : 100;
    } else {
        value = std::llround(static_cast<long double>(top) / divisor * 100.0L);
    }
    // The bounds 0 .. 999 keep the text four characters wide, so that each write covers the whole
    // previous field.
    if (value < 0) value = 0;
    if (value > 999) value = 999;
    char text[8];
    std::snprintf(text, sizeof text, "%3lld%%", value);
    return text;
}

namespace {

void WritePaneStatus(ProgramState& state, PaneId p) {
    const int row = state.geo.TitleRow[p];
    const int digits = AddressDigits(state.view.file[p].FileSize);
    const std::string offset =
        HexDigitsOf(static_cast<uint64_t>(OffsetUnderCursor(state, p)), digits);
    // The last digit lands on column 65 whatever the width: 8 digits start at column 58.
    ConsoleWriteAt(state.screen, kOffsetFieldEnd + 1 - digits, row, offset);
    ConsoleWriteAt(state.screen, kPercentColumn, row, PercentText(state, p));
}

void WriteByteFields(ProgramState& state) {
    TextScreen& s = state.screen;
    const Geometry& g = state.geo;
    const PaneId a = state.ActivePane;
    const int c = state.view.pane[a].CursorCol;
    const int r = state.view.pane[a].CursorRow;
    if (CharAt(s, CharColumn(c), r) == CharAt(s, CharColumn(c), r + g.RowToOther[a])) {
        for (int col : {39, 40, 42, 43, 48, 50}) PutChar(s, col, 0, ' ');
        return;
    }
    // Fields show the upper pane's byte first whichever pane is active: on 25 rows, a cursor on
    // row 15 of the lower pane gives u = 3 and l = 15.
    const int u = r + g.RowToUpper[a];
    const int l = u + g.HalfRows;
    PutChar(s, 39, 0, CharAt(s, HexColumn(c), u));
    PutChar(s, 40, 0, CharAt(s, HexColumn(c) + 1, u));
    PutChar(s, 42, 0, CharAt(s, HexColumn(c), l));
    PutChar(s, 43, 0, CharAt(s, HexColumn(c) + 1, l));
    PutChar(s, 48, 0, CharAt(s, CharColumn(c), u));
    PutChar(s, 50, 0, CharAt(s, CharColumn(c), l));
}

}  // namespace

void MarkDifferences(ProgramState& state) {
    // The aligned view marks by the alignment's columns, not by the cells side by side.
    if (state.aligned.on) return MarkAlignedDifferences(state);
    TextScreen& s = state.screen;
    const Geometry& g = state.geo;
    MouseHide(state);
    for (int k = 1; k <= g.PageLines; ++k) {
        const int upper = k;
        const int lower = g.HalfRows + k;
        for (int i = 0; i < 16; ++i) {
            // A blank hex cell counts as different even where the character cells agree, so
            // positions blank in both panes get AttrDiff too.
            const bool differs =
                CharAt(s, CharColumn(i), upper) != CharAt(s, CharColumn(i), lower) ||
                CharAt(s, HexColumn(i), upper) == ' ' || CharAt(s, HexColumn(i), lower) == ' ';
            const uint8_t attr = differs ? state.scheme.AttrDiff : state.scheme.AttrByte;
            for (int row : {upper, lower}) {
                PutAttr(s, CharColumn(i), row, attr);
                PutAttr(s, HexColumn(i), row, attr);
                PutAttr(s, HexColumn(i) + 1, row, attr);
            }
        }
    }
    MouseShow(state);
}

void UpdateStatus(ProgramState& state) {
    if (state.aligned.on) return UpdateAlignedStatus(state);
    MouseHide(state);
    WritePaneStatus(state, kUpperPane);
    WritePaneStatus(state, kLowerPane);
    PlaceCursor(state, state.ActivePane);
    // Comes after PlaceCursor because it reads CursorRow and CursorCol as that call leaves them.
    WriteByteFields(state);
    MouseShow(state);
}
