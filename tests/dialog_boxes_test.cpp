// Box templates: their texts, their places around the middle row, their shadows; FillCells.
#include "system/dialog_boxes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/headless_driver.h"
#include "host/cp437.h"

namespace {

// The CP437 bytes of a UTF-8 text written with the box-drawing glyphs.
std::string Cp437(const std::string& utf8) {
    std::string bytes;
    // i moves by whole UTF-8 sequences, so each character yields one byte and the result's length
    // equals the text's width in columns.
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = b;
        size_t len = 1;
        // The lead byte is tested from the highest range down, since a four-byte lead such as 0xF0
        // would also pass the two lower tests. Each mask keeps only the payload bits of the lead
        // byte.
        if (b >= 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else if (b >= 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if (b >= 0xC0) {
            cp = b & 0x1F;
            len = 2;
        }
        // Each continuation byte adds six bits. For ║, stored as E2 95 91, cp goes from 0x02 to
        // 0x95 and then to 0x2551.
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        const int byte = Cp437ByteOf(cp);
        // ASSERT_GE would not compile here, because it returns void from a function that returns a
        // string. After a failure the -1 is still appended as byte 0xFF, so the columns that
        // follow keep their places.
        EXPECT_GE(byte, 0) << "no CP437 byte for U+" << std::hex << static_cast<uint32_t>(cp);
        bytes.push_back(static_cast<char>(byte));
        i += len;
    }
    return bytes;
}

std::vector<std::string> Rows(std::initializer_list<const char*> utf8_rows) {
    std::vector<std::string> rows;
    for (const char* row : utf8_rows) rows.push_back(Cp437(row));
    return rows;
}

std::string Blank(int width) { return std::string(static_cast<size_t>(width), ' '); }

// The height is asserted first because the loop indexes box.rows by the size of expected. The
// comparison is of raw CP437 bytes, so the blank margins count as well. A failed ASSERT leaves
// only this helper, and the calling test goes on to its next box.
void ExpectRows(const ScreenTemplate& box, const std::vector<std::string>& expected) {
    ASSERT_EQ(box.height(), static_cast<int>(expected.size()));
    for (size_t r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(std::string(box.rows[r]), expected[r]) << "row " << r + 1;
    }
}

// The expected rows include the blank frame around each border: one row above and below, two
// columns left and right. Their sizes must agree with Placements(): the compare box has 6 rows of
// 70 columns, which matches rows -8 to -3 and columns 5 to 74.
TEST(BoxTemplates, TextsAreTheBoxesOfTheProgram) {
    const std::string b70 = Blank(70);
    ExpectRows(
        CompareTemplate(),
        {b70, Cp437("  ╔══════════════════════════ Compare ═════════════════════════════╗  "),
         Cp437("  ║ Send comparison report to file:                                ║  "),
         Cp437("  ║                                                                ║  "),
         Cp437("  ╚════════════════════════════════════════════════════════════════╝  "), b70});
    ExpectRows(
        ProgressTemplate(),
        {Blank(34), Cp437("  ╔═════════ Compare ══════════╗  "),
         Cp437("  ║         Comparing          ║  "), Cp437("  ║                            ║  "),
         Cp437("  ║            and             ║  "), Cp437("  ║                            ║  "),
         Cp437("  ║ ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒ ║  "), Cp437("  ╚════════════════════════════╝  "),
         Blank(34)});
    ExpectRows(
        HexConverterTemplate(),
        {Blank(29), Cp437("  ╔════ Hex Converter ════╗  "), Cp437("  ║                       ║  "),
         Cp437("  ║      Hex              ║  "), Cp437("  ║      $$$$$$$$$        ║  "),
         Cp437("  ║                       ║  "), Cp437("  ║      Decimal          ║  "),
         Cp437("  ║      $$$$$$$$$$$      ║  "), Cp437("  ║                       ║  "),
         Cp437("  ║       [  OK  ]        ║  "), Cp437("  ║                       ║  "),
         Cp437("  ╚═══════════════════════╝  "), Blank(29)});
    ExpectRows(
        SearchTemplate(),
        {b70, Cp437("  ╔══════════════════════════ Search ══════════════════════════════╗  "),
         Cp437("  ║ Search                                                         ║  "),
         Cp437("  ║  Hex                                                           ║  "),
         Cp437("  ║                                                                ║  "),
         Cp437("  ║  ASCII                                                         ║  "),
         Cp437("  ║                                                                ║  "),
         Cp437("  ╚════════════════════════════════════════════════════════════════╝  "), b70});
    ExpectRows(
        SearchingTemplate(),
        {Blank(28), Cp437("  ╔═══════ Search ═══════╗  "), Cp437("  ║  Searching the file  ║  "),
         Cp437("  ║                      ║  "), Cp437("  ╚══════════════════════╝  "), Blank(28)});
    ExpectRows(MessageTemplate(),
               {Blank(48), Cp437("  ╔═════════════════ Error ══════════════════╗  "),
                Cp437("  ║                                          ║  "),
                Cp437("  ║                   OK                     ║  "),
                Cp437("  ╚══════════════════════════════════════════╝  "), Blank(48)});
}

TEST(BoxTemplates, HelpTextWithProductNameVersionAndReleaseDate) {
    // The border is filled up to column 62 after conversion, when one byte is one column. The
    // corner and two blanks then bring the row to the box's width of 65. Padding the UTF-8 text
    // instead would count three bytes for each line glyph.
    std::string top = Cp437("  ╔═══════════════ Gemelon ");
    while (top.size() < 62) top += '\xCD';
    top += "\xBB  ";
    // The two macros are joined to the text as adjacent literals, so they must expand to string
    // literals.
    std::string version =
        Cp437("  ║") + Blank(20) + "Version " GEMELON_VERSION " released " GEMELON_RELEASE_DATE;
    // Text after the border and the 20 blanks has 39 columns before the right border. resize fills
    // a shorter text with blanks and cuts a longer one.
    version.resize(62, ' ');
    version += "\xBA  ";
    // The arrow bytes bypass Cp437() because it takes its input as code points, and a control code
    // such as 0x1B has no CP437 byte. They are appended already in their final form.
    const std::string arrows = Cp437("  ║ ") + "\x18, \x19, \x1B, \x1A, " +
                               Cp437("PgUp, PgDn,   │ F2  - Save comparison report  ║  ");
    std::vector<std::string> expected = {Blank(65), top, version};
    // The rows are added from top to bottom, since ExpectRows compares by index. The arrows row
    // has to come between the two groups, and the total is 3 + 2 + 1 + 12 + 1 = 19 rows, as for
    // rows -9 to 9 in Placements().
    for (const std::string& row : Rows({
             "  ╟───────────────────────────┬───────────────────────────────╢  ",
             "  ║ Cursor movement:          │ F1  - This help               ║  ",
         })) {
        expected.push_back(row);
    }
    expected.push_back(arrows);
    for (const std::string& row : Rows({
             "  ║ Home, End - Move cursor   │ F3  - Hex Converter           ║  ",
             "  ║ Ctrl-Home, Ctrl-PgUp - Top│ F4  - Byte Editor (try TAB)   ║  ",
             "  ║ Ctrl-End, Ctrl-PgDn  - End│ SHIFT-F4 - Match bytes:no undo║  ",
             "  ║ +, - - Next/prev diff     │ F5  - Go to address           ║  ",
             "  ║ Special:                  │ F7  - Search (case snstivity: ║  ",
             "  ║ Space, TAB - Next window  │  CR in hex - yes, ASCII - no) ║  ",
             "  ║ Enter - Sync windows      │ SHIFT-F7 - Search next        ║  ",
             "  ║ ESC   - Quit              │ F9  - Load new file           ║  ",
             "  ╟───────────────────────────┤ F10 - Quit                    ║  ",
             "  ║ RIGHT mouse button= SHIFT │ Editing changes date - to keep║  ",
             "  ║ LEFT / CR in dialog boxes │ the old one exit via SHIFT-F10║  ",
             "  ╚═══════════════════════════╧═══════════════════════════════╝  ",
         })) {
        expected.push_back(row);
    }
    expected.push_back(Blank(65));
    ExpectRows(HelpTemplate(), expected);
}

// Both ends of each range are inclusive and columns count from 0, so columns 16 to 63 make a box
// 48 wide. box is a reference, so a Placement holds no copy of the template.
struct Placement {
    const char* name;
    const ScreenTemplate& box;
    int first_col, last_col, first_row, last_row;  // rows relative to H
};

std::vector<Placement> Placements() {
    return {
        {"compare", CompareTemplate(), 5, 74, -8, -3},
        {"progress", ProgressTemplate(), 24, 57, 1, 9},
        {"hex converter", HexConverterTemplate(), 23, 51, -6, 6},
        {"search", SearchTemplate(), 3, 72, -6, 2},
        {"searching", SearchingTemplate(), 24, 51, -4, 1},
        {"message", MessageTemplate(), 16, 63, -5, 0},
        {"help", HelpTemplate(), 8, 72, -9, 9},
    };
}

// A screen whose every cell differs from its neighbours, so that a stray write shows.
void FillWithPattern(TextScreen& screen) {
    for (int r = 0; r < screen.rows; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            // Letters repeat along diagonals, so the attribute steps by 3 per row to tell such
            // cells apart: column 1 of row 0 and column 0 of row 1 are both 'b', but have
            // attributes 0x11 and 0x13.
            PutCell(screen, c, r, static_cast<uint8_t>('a' + (r + c) % 26),
                    static_cast<uint8_t>(0x10 + (r * 3 + c) % 0x60));
        }
    }
}

// Every cell of the screen is put in one of three classes: box, shadow or untouched. This finds
// missing writes as well as stray ones, for each box at three screen heights, in colour and
// monochrome.
TEST(BoxTemplates, DrawnAroundTheMiddleRowWithTheirShadow) {
    for (const int rows : {25, 43, 50}) {
        for (const bool monochrome : {false, true}) {
            for (const Placement& p : Placements()) {
                SCOPED_TRACE(std::string(p.name) + " rows " + std::to_string(rows) +
                             (monochrome ? " monochrome" : " colour"));
                auto session = StartBoxSession(rows, monochrome);
                ProgramState& state = session->state();
                const int h = state.geo.HalfRows;
                // The pattern goes in after the session has started, so that it replaces whatever
                // is on the screen by then, and before the copy that serves as the reference for
                // unchanged cells.
                FillWithPattern(state.screen);
                const TextScreen before = state.screen;
                DrawBox(state, p.box, 0x5A);
                const int top = h + p.first_row;
                const int bottom = h + p.last_row;
                // The rule written out: the row below, shifted two columns right, and the two
                // columns right of the box from its second row down to that row.
                std::set<std::pair<int, int>> shadow;
                // In monochrome the set stays empty, so the cells around the box must be
                // unchanged.
                if (!monochrome) {
                    for (int c = p.first_col + 2; c <= p.last_col + 2; ++c) {
                        shadow.insert({c, bottom + 1});
                    }
                    // The side strip runs down to the shadow row and meets it in two corner cells.
                    // The set absorbs these duplicates.
                    for (int r = top + 1; r <= bottom + 1; ++r) {
                        shadow.insert({p.last_col + 1, r});
                        shadow.insert({p.last_col + 2, r});
                    }
                }
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < kScreenCols; ++c) {
                        const Cell got = CellAt(state.screen, c, r);
                        const Cell old = CellAt(before, c, r);
                        // The box is tested before the shadow, and its cells carry the passed
                        // attribute throughout, blank margins included.
                        if (c >= p.first_col && c <= p.last_col && r >= top && r <= bottom) {
                            const auto ch = static_cast<uint8_t>(p.box.rows[static_cast<size_t>(
                                r - top)][static_cast<size_t>(c - p.first_col)]);
                            EXPECT_EQ(got, (Cell{ch, 0x5A})) << c << "," << r;
                        } else if (shadow.count({c, r})) {
                            // A shadow changes only the attribute; the character underneath stays
                            // readable.
                            EXPECT_EQ(got, (Cell{old.ch, state.scheme.AttrShadow}))
                                << c << "," << r;
                        } else {
                            EXPECT_EQ(got, old) << c << "," << r;
                        }
                    }
                }
            }
        }
    }
}

TEST(BoxTemplates, ExplicitPlacesOnA25RowScreen) {
    auto session = StartBoxSession(25);
    ProgramState& state = session->state();
    // These rows follow from H = 12 on a 25-row screen: 12 - 5 = 7, 12 - 9 = 3 and 12 - 6 = 6.
    EXPECT_EQ(TemplateFirstRow(state, MessageTemplate()), 7);
    EXPECT_EQ(TemplateFirstRow(state, HelpTemplate()), 3);
    EXPECT_EQ(TemplateFirstRow(state, SearchTemplate()), 6);
    // The message box's shadow: row H + 1 from column 18 to 65, columns 64 and 65 from H - 4.
    DrawBox(state, MessageTemplate(), 0x4F);
    // Columns 17 and 66 lie just outside the two ends of the shadow row. The box covers columns 16
    // to 63 and rows 7 to 12, so its shadow lies on row 13 from 16 + 2 = 18 to 63 + 2 = 65.
    EXPECT_EQ(AttrAt(state.screen, 17, 13), state.scheme.AttrByte);
    EXPECT_EQ(AttrAt(state.screen, 18, 13), 0x08);
    EXPECT_EQ(AttrAt(state.screen, 65, 13), 0x08);
    EXPECT_EQ(AttrAt(state.screen, 66, 13), state.scheme.AttrByte);
    // The side strip starts one row below the top of the box, so column 64 is untouched on row 7
    // and shadowed on row 8.
    EXPECT_EQ(AttrAt(state.screen, 64, 7), state.scheme.AttrByte);
    EXPECT_EQ(AttrAt(state.screen, 64, 8), 0x08);
    EXPECT_EQ(AttrAt(state.screen, 65, 8), 0x08);
}

TEST(FillCells, WritesTheRunAndNothingWhenLastIsBeforeFirst) {
    auto session = StartBoxSession(25);
    ProgramState& state = session->state();
    FillWithPattern(state.screen);
    // expected is updated alongside the calls and compared as a whole screen, so a write outside
    // the intended run fails too.
    TextScreen expected = state.screen;
    FillCells(state, 0, 0x30, 9, 70, 7);
    // Both ends of the run are written, and character 0 is stored as it is, not turned into a
    // space.
    for (int c = 9; c <= 70; ++c) PutCell(expected, c, 7, 0, 0x30);
    EXPECT_EQ(state.screen, expected);
    FillCells(state, 'x', 0x1E, 5, 4, 7);
    EXPECT_EQ(state.screen, expected);
    // A run that reaches past the screen's edges writes only the cells on it.
    FillCells(state, 'y', 0x1E, -3, 1, 24);
    FillCells(state, 'z', 0x1E, 78, 90, 24);
    // Rows count from 0, so row 25 is below the last row and no 'w' may appear anywhere.
    FillCells(state, 'w', 0x1E, 0, 79, 25);
    // Clipping leaves columns 0 and 1 of the run from -3 to 1, and columns 78 and 79 of the run
    // from 78 to 90.
    for (int c : {0, 1, 78, 79}) PutCell(expected, c, 24, c < 2 ? 'y' : 'z', 0x1E);
    EXPECT_EQ(state.screen, expected);
}

}  // namespace
