// The text screen as console cells: every attribute byte unchanged, every character its CP437
// glyph, only the rows that changed, and the cursor's shapes.
#include "host/win_console_screen.h"

#include <gtest/gtest.h>

#include "host/cp437.h"

namespace {

// Checks how the text screen is turned into console cells, with plain values and no console open.
// CharInfoOf converts one cell; ChangedRowRuns compares a screen with the one last shown and gives
// the rows to write as runs, which RunCells then turns into cells for the console. The cursor is
// handled apart from the cells, by CursorInfoOf.
TEST(ConsoleScreenTest, EveryAttributeByteGoesOverUnchanged) {
    for (int attr = 0; attr < 256; ++attr) {
        const CHAR_INFO info = CharInfoOf(Cell{'A', static_cast<uint8_t>(attr)});
        EXPECT_EQ(info.Attributes, attr);
        EXPECT_EQ(info.Char.UnicodeChar, L'A');
    }
    // The console's own names of the bits are the PC's.
    EXPECT_EQ(CharInfoOf(Cell{' ', 0x1E}).Attributes,
              BACKGROUND_BLUE | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY);
    // 0xC0 is 0x80, the background's intensity, plus 0x40, its red: the high half of the byte is
    // the background, and the bright bit is not taken for blinking.
    EXPECT_EQ(CharInfoOf(Cell{' ', 0xC0}).Attributes, BACKGROUND_RED | BACKGROUND_INTENSITY);
}

TEST(ConsoleScreenTest, EveryCharacterIsItsGlyphInOneUnit) {
    for (int byte = 0; byte < 256; ++byte) {
        const CHAR_INFO info = CharInfoOf(Cell{static_cast<uint8_t>(byte), 0x07});
        // Compared as char32_t, so a glyph that did not fit into one 16-bit unit would show up as
        // a difference.
        EXPECT_EQ(static_cast<char32_t>(info.Char.UnicodeChar),
                  Cp437Glyph(static_cast<uint8_t>(byte)))
            << "byte " << byte;
    }
    // Byte 0x00 shows as a plain space, while 0xFF becomes a no-break space.
    EXPECT_EQ(CharInfoOf(Cell{0x00, 0x07}).Char.UnicodeChar, L' ');
    EXPECT_EQ(CharInfoOf(Cell{0x01, 0x07}).Char.UnicodeChar, L'\u263A');
    EXPECT_EQ(CharInfoOf(Cell{0x7F, 0x07}).Char.UnicodeChar, L'\u2302');
    EXPECT_EQ(CharInfoOf(Cell{0xB3, 0x07}).Char.UnicodeChar, L'\u2502');
    EXPECT_EQ(CharInfoOf(Cell{0xFF, 0x07}).Char.UnicodeChar, L'\u00A0');
}

// A run is its first row and a number of rows. The changed rows 2 and 3 are neighbours and join
// into {2, 2}; 7 and 24 stand alone. With a window of 20 rows, row 24 drops out.
TEST(ConsoleScreenTest, OnlyRowsThatChangedGoOutInRuns) {
    const TextScreen shown = MakeTextScreen(25);
    TextScreen screen = shown;
    EXPECT_TRUE(ChangedRowRuns(screen, &shown, 25).empty());

    PutChar(screen, 0, 2, 'x');
    PutAttr(screen, 79, 3, 0x70);  // an attribute alone changes the row too
    PutChar(screen, 40, 7, 'y');
    PutChar(screen, 5, 24, 'z');
    EXPECT_EQ(ChangedRowRuns(screen, &shown, 25),
              (std::vector<ConsoleRowRun>{{2, 2}, {7, 1}, {24, 1}}));
    // Rows beyond the window are not written.
    EXPECT_EQ(ChangedRowRuns(screen, &shown, 20), (std::vector<ConsoleRowRun>{{2, 2}, {7, 1}}));
    // The cursor alone changes no row.
    TextScreen moved = shown;
    moved.cursor_col = 30;
    moved.cursor_shape = CursorShape::Block;
    EXPECT_TRUE(ChangedRowRuns(moved, &shown, 25).empty());
}

// Without a screen of the same height to compare with, one run covers everything, limited by the
// screen and the window: 25 rows in a window of 40 give 25, 30 rows in one of 28 give 28.
TEST(ConsoleScreenTest, EveryRowGoesOutWhenWhatIsShownIsUnknownOrOfAnotherHeight) {
    const TextScreen screen = MakeTextScreen(25);
    EXPECT_EQ(ChangedRowRuns(screen, nullptr, 25), (std::vector<ConsoleRowRun>{{0, 25}}));
    const TextScreen taller = MakeTextScreen(30);
    EXPECT_EQ(ChangedRowRuns(screen, &taller, 40), (std::vector<ConsoleRowRun>{{0, 25}}));
    EXPECT_EQ(ChangedRowRuns(taller, &screen, 28), (std::vector<ConsoleRowRun>{{0, 28}}));
}

TEST(ConsoleScreenTest, RunCellsAreTheRowsCellByCell) {
    TextScreen screen = MakeTextScreen(25);
    PutCell(screen, 0, 3, 0x10, 0x1F);
    PutCell(screen, 79, 4, 'Q', 0x4E);
    // The run covers rows 3 and 4, one after the other: index 0 is column 0 of row 3, and index
    // 159 is column 79 of row 4.
    const std::vector<CHAR_INFO> cells = RunCells(screen, ConsoleRowRun{3, 2});
    ASSERT_EQ(cells.size(), 2u * kScreenCols);
    EXPECT_EQ(cells[0].Char.UnicodeChar, L'\u25BA');
    EXPECT_EQ(cells[0].Attributes, 0x1F);
    EXPECT_EQ(cells[1].Char.UnicodeChar, L' ');
    EXPECT_EQ(cells[1].Attributes, 0x07);
    EXPECT_EQ(cells[2 * kScreenCols - 1].Char.UnicodeChar, L'Q');
    EXPECT_EQ(cells[2 * kScreenCols - 1].Attributes, 0x4E);
}

// The sizes are percent of the cell's height: a quarter for the line, all of it for the block.
TEST(ConsoleScreenTest, CursorShapes) {
    const CONSOLE_CURSOR_INFO hidden = CursorInfoOf(CursorShape::Hidden);
    EXPECT_FALSE(hidden.bVisible);
    const CONSOLE_CURSOR_INFO line = CursorInfoOf(CursorShape::Line);
    EXPECT_TRUE(line.bVisible);
    EXPECT_EQ(line.dwSize, 25u);
    const CONSOLE_CURSOR_INFO block = CursorInfoOf(CursorShape::Block);
    EXPECT_TRUE(block.bVisible);
    EXPECT_EQ(block.dwSize, 100u);
}

}  // namespace
