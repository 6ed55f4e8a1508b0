// The browsing screen's layout: frame, titles, data lines, address columns, cursor colours.
#include "view/pane_render.h"

#include <gtest/gtest.h>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/native_names.h"
#include "support/session.h"
#include "system/number_text.h"
#include "system/screen_services.h"
#include "view/file_window.h"

namespace {

// The limit is 34 characters. In a longer path a name of more than 20 characters is cut to an
// ellipsis and its last 17, then the folders next to the name give way to one ellipsis until the
// rest fits. The 21-character name in a short path stays whole, since nothing needs cutting; a
// bare name without folders may use the full 34, 3 + 31.
TEST(ShortenPath, CutsTheNameFirstThenGrowsOneEllipsisLeftwards) {
    struct Case {
        std::string path;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"/data/projects/alpha/build/output/firmware.bin", "/data/projects/.../firmware.bin"},
        {"/tools/a_very_long_file_name_for_testing.dat", "/tools/...e_for_testing.dat"},
        {"/a2345678901234567890123456789012/b.bin", "/.../b.bin"},
        {"/exactly/thirty-four/characters.bi", "/exactly/thirty-four/characters.bi"},
        {"/exactly/thirty-five/characters.bin", "/exactly/.../characters.bin"},
        {"/dir/twenty-one-chars-long.x", "/dir/twenty-one-chars-long.x"},
        {"/dir-one/directory-two/a-name-of-21-chars.xy", "/dir-one/.../...me-of-21-chars.xy"},
        {"/dir-one/directory-two/name-of-20-chars.xyz", "/dir-one/.../name-of-20-chars.xyz"},
        {"/directory-one/directory-two/name-of-20-chars.xyz", "/.../name-of-20-chars.xyz"},
        {"a-relative-name-without-any-slash-in-it.bin", "...ame-without-any-slash-in-it.bin"},
    };
    for (const Case& c : cases) {
        const std::string shown = ShortenPath(NativeName(c.path));
        EXPECT_EQ(shown, NativeName(c.shown)) << c.path;
        EXPECT_LE(shown.size(), 34u) << c.path;
    }
}

TEST(Frame, LayoutOfA25RowScreen) {
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("first.bin", "A"), dir.Write("second.bin", "B"));
    ProgramState& s = session->state();
    const TextScreen& screen = s.screen;
    const ColorScheme& c = s.scheme;
    EXPECT_EQ(RowText(screen, 24), std::string(FunctionKeyBarText(KeyBar::Normal)));
    for (int col = 0; col < 80; ++col) {
        // The digit colour covers the multiples of 8 up to 72, the column just before each of them
        // from 8 on, and 73. Column 79 also leaves 7 when divided by 8, but it lies beyond 72 and
        // keeps the title colour.
        const bool digit = (col <= 72 && (col % 8 == 0 || col % 8 == 7)) || col == 73;
        EXPECT_EQ(AttrAt(screen, col, 24), digit ? c.AttrKeyDigit : c.AttrTitle) << col;
        EXPECT_EQ(AttrAt(screen, col, 0), c.AttrTitle);
        EXPECT_EQ(AttrAt(screen, col, 12), c.AttrTitle);
    }
    EXPECT_EQ(RowText(screen, 0, 0, dir.Path("first.bin").size() - 1), dir.Path("first.bin"));
    EXPECT_EQ(RowText(screen, 0, 68, 73), ">sync<");
    EXPECT_EQ(RowText(screen, 12, 69, 70), "am");
    // Column 0: arrows at the ends of each pane, the thumb one below the up arrow, track between.
    for (int row = 1; row <= 23; ++row) {
        if (row == 12) continue;
        const uint8_t expected = (row == 1 || row == 13)    ? 30
                                 : (row == 11 || row == 23) ? 31
                                 : (row == 2 || row == 14)  ? 254
                                                            : 177;
        EXPECT_EQ(CharAt(screen, 0, row), expected) << row;
        EXPECT_EQ(AttrAt(screen, 0, row), c.AttrScrollBar) << row;
        EXPECT_EQ(AttrAt(screen, 2, row), c.AttrAddress);
        // The shift binds tighter than the or, so the background goes into the high four bits and
        // 7 into the low four. Column 1 stays free because an eight-digit address starts in column
        // 2.
        EXPECT_EQ(AttrAt(screen, 1, row), c.ScreenBackground << 4 | 0x07) << row;
    }
    // A 1-byte file: one hex pair and one character, the other lines only their addresses.
    EXPECT_EQ(RowText(screen, 1, 2, 16), "00000000:  41  ");
    EXPECT_EQ(CharAt(screen, CharCol(0), 1), 'A');
    // Nine characters of address and 69 blanks fill columns 2 to 79; the addresses go on counting
    // by 16 past the end of the file.
    EXPECT_EQ(RowText(screen, 2, 2, 79), "00000010:" + std::string(69, ' '));
}

// The key bar takes one row and the two halves share the rest, so a half is (rows - 1) / 2 rounded
// down, made of one title row and the data lines: 43 rows give 21 and 20. A request for 300 rows
// is cut to 255, hence 127.
TEST(Frame, AfternoonAndTallScreens) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(2000));
    const std::string b = dir.Write("b", CountingBytes(2000));
    struct Case {
        int rows;
        int half;
        int page_lines;
    };
    for (const Case& c : {Case{24, 11, 10}, Case{25, 12, 11}, Case{43, 21, 20}, Case{50, 24, 23},
                          Case{300, 127, 126}}) {
        HeadlessConfig config;
        config.args = {"zrv", a, b};
        config.rows = c.rows;
        // An hour is 360000 hundredths of a second, so the clock stands at 15:00.
        config.clock_centiseconds = 15 * 360000;
        auto session = StartHeadlessSession(std::move(config));
        ProgramState& s = session->state();
        const int rows = std::min(c.rows, 255);
        EXPECT_EQ(s.screen.rows, rows);
        EXPECT_EQ(s.geo.HalfRows, c.half);
        EXPECT_EQ(s.geo.PageLines, c.page_lines);
        EXPECT_EQ(RowText(s.screen, c.half, 69, 70), "pm");
        EXPECT_EQ(RowText(s.screen, rows - 1, 0, 4), "1Help");
        EXPECT_EQ(CharAt(s.screen, 0, 2 * c.half - 1), 31);
        // An even count leaves one row over between the lower pane and the key bar, and it must be
        // blank: of 24 rows, 0 to 21 go to the halves, 22 is spare and 23 is the bar.
        if (rows % 2 == 0) {
            EXPECT_EQ(RowText(s.screen, rows - 2), std::string(80, ' ')) << c.rows;
        }
    }
}

// The column is as wide as the last byte's offset needs, with eight digits at least. For 2^40 + 1
// bytes that offset is 10000000000, eleven digits, so the last line, which starts 16 bytes before
// the end, reads 0FFFFFFFFF1 with a leading zero. A ninth digit takes the free column 1; further
// ones push the colon to the right.
TEST(Frame, AddressColumnGrowsForFilesOf4GiBAndMore) {
    ScratchFolder dir;
    struct Case {
        int64_t size;
        int first_col;
        int colon_col;
        std::string last_address;  // of the last line after Ctrl-End
    };
    const std::vector<Case> cases = {
        {int64_t{1} << 32, 2, 10, "FFFFFFF0"},
        {(int64_t{1} << 32) + 16, 1, 10, "100000000"},
        {int64_t{5} << 30, 1, 10, "13FFFFFF0"},
        {int64_t{1} << 36, 1, 10, "FFFFFFFF0"},
        {(int64_t{1} << 36) + 16, 1, 11, "1000000000"},
        {(int64_t{1} << 40) + 1, 1, 12, "0FFFFFFFFF1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The marker 0x5A sits in the last byte, so finding it in the page's last cell shows that
        // the true end of the file was read.
        const std::string big = dir.Sparse("big", c.size, {{c.size - 1, 0x5A}});
        auto session = OpenSession(big, big);
        ProgramState& s = session->state();
        ASSERT_TRUE(session->Press(key::CtrlEnd));
        const int last = s.geo.LastRow[kUpperPane];
        const int digits = c.colon_col - c.first_col;
        EXPECT_EQ(RowText(s.screen, last, c.first_col, c.colon_col), c.last_address + ":");
        EXPECT_EQ(AttrAt(s.screen, c.first_col, last), s.scheme.AttrAddress);
        EXPECT_EQ(CharAt(s.screen, CharCol(15), last), 0x5A);
        // The offset under the cursor (the last byte) ends at column 65 of the title row.
        EXPECT_EQ(RowText(s.screen, 0, 66 - digits, 65),
                  HexDigitsOf(static_cast<uint64_t>(c.size - 1), digits));
        // The number is right-aligned: nine digits fill columns 57 to 65, and column 56 must be
        // blank.
        EXPECT_EQ(CharAt(s.screen, 65 - digits, 0), ' ');
    }
}

// The files agree at offset 0 and differ at offset 1, so one Right takes both cursors from the
// colours for equal bytes to those for differing ones. Tab then swaps the roles of the two panes.
TEST(Cursor, ActiveCursorAndEchoTakeTheirFourColours) {
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("a", "AB"), dir.Write("b", "AC"));
    ProgramState& s = session->state();
    const ColorScheme& c = s.scheme;
    ASSERT_TRUE(session->Press(key::Home));
    EXPECT_EQ(AttrAt(s.screen, CharCol(0), 1), c.AttrCursor);
    EXPECT_EQ(AttrAt(s.screen, HexCol(0), 1), c.AttrCursor);
    EXPECT_EQ(AttrAt(s.screen, HexCol(0) + 1, 1), c.AttrCursor);
    EXPECT_EQ(AttrAt(s.screen, CharCol(0), 13), c.AttrEcho);
    ASSERT_TRUE(session->Press(key::Right));
    EXPECT_EQ(AttrAt(s.screen, CharCol(1), 1), c.AttrCursorDiff);
    EXPECT_EQ(AttrAt(s.screen, CharCol(1), 13), c.AttrEchoDiff);
    EXPECT_EQ(AttrAt(s.screen, CharCol(0), 1), c.AttrByte);  // the old cell is plain again
    ASSERT_TRUE(session->Press(key::Tab));
    EXPECT_EQ(AttrAt(s.screen, CharCol(1), 13), c.AttrCursorDiff);
    EXPECT_EQ(AttrAt(s.screen, CharCol(1), 1), c.AttrEchoDiff);
}

TEST(Cursor, MonochromeUsesTheMonochromeScheme) {
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("a", "AB"), dir.Write("b", "AC"), 25, true);
    ProgramState& s = session->state();
    ASSERT_TRUE(session->Press(key::Right));
    EXPECT_EQ(s.scheme, kMonochromeScheme);
    EXPECT_EQ(AttrAt(s.screen, CharCol(1), 1), 0x78);
    // After Right the echo has left offset 0 in the lower pane, so this cell is back to the plain
    // colour.
    EXPECT_EQ(AttrAt(s.screen, CharCol(0), 13), 0x07);
    EXPECT_EQ(AttrAt(s.screen, 30, 5), 0x07);  // black background
}

}  // namespace
