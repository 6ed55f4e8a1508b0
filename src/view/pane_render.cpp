// The browsing screen: frame, titles, data lines and the cursor with its echo.
#include "view/pane_render.h"

#include "host/path_style.h"
#include "program_state.h"
#include "system/name_text.h"
#include "system/number_text.h"
#include "view/aligned_render.h"
#include "view/file_window.h"
#include "view/title_pair.h"

namespace {

// The columns an address and its ":" may take (11 digits at the most).
constexpr int kFirstAddressColumn = 1;
constexpr int kLastAddressColumn = 12;

// Key bar cells that DrawFrame recolours once the whole row has been painted in AttrTitle.
constexpr int kKeyDigitColumns[] = {0,  7,  8,  15, 16, 23, 24, 31, 32, 39,
                                    40, 47, 48, 55, 56, 63, 64, 71, 72, 73};

// Changes attributes only, on the character and both hex digits of a byte. The three cells are
// kept in one attribute, which is why HighlightCursor reads just the character's cell to learn the
// state of all three.
void PaintCursorCells(TextScreen& s, int col, int row, uint8_t attr) {
    PutAttr(s, CharColumn(col), row, attr);
    PutAttr(s, HexColumn(col), row, attr);
    PutAttr(s, HexColumn(col) + 1, row, attr);
}

}  // namespace

int AddressDigits(int64_t file_size) {
    // The highest offset sets the width, not the size: a file of exactly 4 GiB ends at FFFFFFFF
    // and keeps 8 digits, one byte more needs 9. Sizes of 1, 0 and the negative kUnknownFileSize
    // give 0 here and so end at the minimum.
    uint64_t last = file_size > 1 ? static_cast<uint64_t>(file_size - 1) : 0;
    int digits = 0;
    while (last != 0) {
        ++digits;
        last >>= 4;
    }
    if (digits < 8) digits = 8;
    // Eleven digits fill columns 1-11 and the ":" takes 12; column 13 already holds the first hex
    // digit.
    if (digits > 11) digits = 11;
    return digits;
}

AddressSpan AddressColumns(int64_t file_size) {
    const int digits = AddressDigits(file_size);
    // 8 digits give columns 2-9 and 9 digits columns 1-9, both with ":" at 10; 10 digits give
    // columns 1-10 with ":" at 11.
    if (digits <= 9) return AddressSpan{10 - digits, 10};
    return AddressSpan{1, 1 + digits};
}

// Shortens the name first, then drops directories from the right, one more on each pass, until the
// text fits. With "/" as separator, "/home/user/projects/alpha/src/main.c" (36) becomes
// "/home/user/projects/alpha/.../main.c" (still 36), then "/home/user/projects/.../main.c" (30).
std::string ShortenPath(const std::string& path) {
    std::string text = path;
    if (text.size() <= kTitleWidth) return text;
    if (text.find(kPathSeparator) == std::string::npos) {
        return "..." + text.substr(text.size() - (kTitleWidth - 3));
    }
    size_t cut = 0;  // 1-based position of the "/" before the growing "..."; 0 for none
    while (text.size() > kTitleWidth) {
        const size_t last = text.rfind(kPathSeparator) + 1;  // 1-based position of the last "/"
        const size_t after = text.size() - last;
        // Runs once at most: the name is then "..." and 17 characters, exactly 20. A 25-character
        // name loses its first 8.
        if (after > 20) {
            text = text.substr(0, last) + "..." + text.substr(last + (after - 17));
            continue;
        }
        size_t p = 0;
        for (size_t q = last - 1; q >= 1; --q) {
            // The separator at `cut` stands right before the "..." of the previous pass; stopping
            // there again would rebuild the same text and the loop would never end.
            if (text[q - 1] == kPathSeparator && q != cut) {
                p = q;
                break;
            }
        }
        cut = p;
        // With no earlier separator p is 0 and the text becomes "...", the separator and a name of
        // at most 20, 24 characters in all, so the loop ends.
        text = text.substr(0, p) + "..." + text.substr(last - 1);
    }
    return text;
}

std::string PaneTitle(const std::string& path) { return ShortenPath(NameToScreenBytes(path)); }

void DrawFrame(ProgramState& state) {
    TextScreen& s = state.screen;
    const Geometry& g = state.geo;
    const ColorScheme& c = state.scheme;
    MouseHide(state);
    ConsoleSetBackground(s, c.ScreenBackground & 7);
    // Blanking comes first: PaintAddressColumn picks up its background from a cell filled here.
    for (int row = 0; row < s.rows; ++row) {
        for (int col = 0; col < kScreenCols; ++col) PutCell(s, col, row, ' ', s.text_attr);
    }
    for (PaneId p : {kUpperPane, kLowerPane}) PaintAddressColumn(state, p);
    for (int row : {0, g.HalfRows, g.KeyBarRow}) {
        for (int col = 0; col < kScreenCols; ++col) PutAttr(s, col, row, c.AttrTitle);
    }
    for (PaneId p : {kUpperPane, kLowerPane}) {
        for (int row = g.FirstRow[p]; row <= g.LastRow[p]; ++row) {
            const uint8_t ch = row == g.FirstRow[p]  ? kUpArrowChar
                               : row == g.LastRow[p] ? kDownArrowChar
                                                     : kTrackChar;
            PutCell(s, 0, row, ch, c.AttrScrollBar);
        }
    }
    // Has to follow the AttrTitle pass over the key bar row, which would overwrite these colours.
    for (int col : kKeyDigitColumns) PutAttr(s, col, g.KeyBarRow, c.AttrKeyDigit);
    DrawPaneTitle(state, kUpperPane);
    DrawPaneTitle(state, kLowerPane);
    const int64_t hour = HostClock(state.host) / 360000;
    ConsoleWriteAt(s, 69, g.HalfRows, hour < 12 ? "am" : "pm");
    ShowKeyBar(state, KeyBar::Normal);
    ConsoleWriteAt(s, 68, 0, state.SyncMode ? ">sync<" : ">    <");
    MouseShow(state);
}

void DrawPaneTitle(ProgramState& state, PaneId p) {
    TextScreen& s = state.screen;
    const int row = state.geo.TitleRow[p];
    MouseHide(state);
    for (int col = 0; col <= static_cast<int>(kTitleWidth); ++col) PutChar(s, col, row, ' ');
    // Stays set on return; LayOutBrowsingScreen saves text_attr before drawing and puts it back
    // for this reason.
    s.text_attr = state.scheme.AttrTitle;
    const std::string own = NameToScreenBytes(state.view.file[p].FullPath);
    const std::string other = NameToScreenBytes(state.view.file[OtherPane(p)].FullPath);
    ConsoleWriteAt(s, 0, row, PairedTitle(own, other));
    MouseShow(state);
}

void PaintAddressColumn(ProgramState& state, PaneId p) {
    TextScreen& s = state.screen;
    const Geometry& g = state.geo;
    const AddressSpan span = AddressColumns(state.view.file[p].FileSize);
    for (int row = g.FirstRow[p]; row <= g.LastRow[p]; ++row) {
        // The blank after the first byte's hex digits keeps the frame's background for good.
        const uint8_t background = AttrAt(s, HexColumn(0) + 2, row);
        // Goes over all twelve columns, not just the span, so that colours left by a file with
        // wider addresses are undone. With 8 digits, columns 2-10 get AttrAddress and 1, 11 and 12
        // the background.
        for (int col = kFirstAddressColumn; col <= kLastAddressColumn; ++col) {
            const bool address = col >= span.first && col <= span.colon;
            PutAttr(s, col, row, address ? state.scheme.AttrAddress : background);
        }
    }
}

void DrawSyncMarker(ProgramState& state) {
    MouseHide(state);
    // Rewrites only the four cells between the brackets that DrawFrame put at columns 68 and 73;
    // the blanks erase the word.
    ConsoleWriteAt(state.screen, 69, 0, state.SyncMode ? "sync" : "    ");
    MouseShow(state);
}

// The window must already hold the bytes wanted, as nothing is read here. For a file of 20 bytes
// the line at offset 16 shows cells 0-3 and blanks 4-15.
void DrawPaneLine(ProgramState& state, PaneId p, int row, int64_t offset) {
    TextScreen& s = state.screen;
    const FileSlot& slot = state.view.file[p];
    const PaneState& pane = state.view.pane[p];
    const AddressSpan span = AddressColumns(slot.FileSize);
    const std::string address =
        HexDigitsOf(static_cast<uint64_t>(offset), AddressDigits(slot.FileSize));
    for (size_t i = 0; i < address.size(); ++i) {
        PutChar(s, span.first + static_cast<int>(i), row, static_cast<uint8_t>(address[i]));
    }
    PutChar(s, span.colon, row, ':');
    const uint8_t* window = PaneWindow(state.view, p);
    for (int i = 0; i < 16; ++i) {
        const int64_t o = offset + i;
        const int64_t in_window = o - pane.WindowBase;
        // A byte is shown only when the file has it and the last read gave it.
        if (o < slot.FileSize && in_window >= 0 && in_window < pane.WindowFill) {
            const uint8_t b = window[in_window];
            const std::string hex = HexByte(b);
            PutChar(s, HexColumn(i), row, static_cast<uint8_t>(hex[0]));
            PutChar(s, HexColumn(i) + 1, row, static_cast<uint8_t>(hex[1]));
            PutChar(s, CharColumn(i), row, b);
        } else {
            // Blanks are written rather than skipped, as the row may still show characters of an
            // earlier page.
            PutChar(s, HexColumn(i), row, ' ');
            PutChar(s, HexColumn(i) + 1, row, ' ');
            PutChar(s, CharColumn(i), row, ' ');
        }
        PutChar(s, HexColumn(i) + 2, row, ' ');
    }
}

void PlaceCursor(ProgramState& state, PaneId p) {
    // One cursor over the columns in the aligned view, in both panes at once.
    if (state.aligned.on) return PlaceAlignedCursor(state);
    MouseHide(state);
    // On a short file the cursor can stand on a cell beyond the last byte; it is then moved before
    // being highlighted.
    if (OffsetUnderCursor(state, p) > state.view.file[p].FileSize - 1) {
        ClampCursorToEnd(state, p);
    } else {
        HighlightCursor(state, p);
    }
    MouseShow(state);
}

// Counts rows from offset 0 without TopOffset, so the page must start at the file's beginning. A
// size of 20 gives last = 19: the second row, column 3. The file must have at least one byte, or
// the column would be -1.
void ClampCursorToEnd(ProgramState& state, PaneId p) {
    PaneState& pane = state.view.pane[p];
    const int64_t last = state.view.file[p].FileSize - 1;
    pane.CursorRow = state.geo.FirstRow[p] + static_cast<int>(last / 16);
    pane.CursorCol = static_cast<int>(last % 16);
    HighlightCursor(state, p);
}

// Takes the highlight off the previous cell, then colours pane p's cursor and the other pane's
// echo. Whether a byte differs is not looked up but read back from the colours on screen, so
// difference marking has to be done before.
void HighlightCursor(ProgramState& state, PaneId p) {
    TextScreen& s = state.screen;
    const ColorScheme& c = state.scheme;
    const PaneState& active = state.view.pane[p];
    const PaneState& echo = state.view.pane[OtherPane(p)];
    CursorCell& last = state.view.LastCursorCell;

    // This cell still wears cursor colours, so only its foreground, the low four bits, can tell
    // whether it was a difference.
    const uint8_t last_attr = AttrAt(s, CharColumn(last.col), last.row);
    PaintCursorCells(s, last.col, last.row,
                     (last_attr & 0x0F) == c.DiffForeground ? c.AttrDiff : c.AttrByte);

    // Read after the restore above: when the cursor has not moved, this is the same cell, now back
    // in AttrDiff or AttrByte.
    const uint8_t cursor_attr = AttrAt(s, CharColumn(active.CursorCol), active.CursorRow);
    PaintCursorCells(s, active.CursorCol, active.CursorRow,
                     (cursor_attr & 0x0F) == (c.AttrDiff & 0x0F) ? c.AttrCursorDiff : c.AttrCursor);

    const uint8_t echo_attr = AttrAt(s, CharColumn(echo.CursorCol), echo.CursorRow);
    PaintCursorCells(s, echo.CursorCol, echo.CursorRow,
                     echo_attr == c.AttrDiff ? c.AttrEchoDiff : c.AttrEcho);

    // The next call restores this cell; the echo's place is not remembered.
    last = CursorCell{active.CursorCol, active.CursorRow};
}
