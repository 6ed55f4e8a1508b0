// The hex converter: the box, both fields converting while the user types over the whole
// unsigned 32-bit range, the reset above 4294967295, moving between the fields, and what the
// next use remembers.
#include "commands/hex_converter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "system/dialog_boxes.h"
#include "system/screen_services.h"

namespace {

// A field's cells from column 32, an empty (NUL) cell shown as '.'.
std::string FieldText(const TextScreen& screen, int row, int right) {
    std::string text;
    // `right` is included, so the Hex field gives 9 characters and the Decimal field 11, one more
    // than the 8 and 10 digits they take.
    for (int c = kConverterFieldLeft; c <= right; ++c) {
        const uint8_t ch = CharAt(screen, c, row);
        // Showing the NUL cells keeps the length fixed, so a digit left behind after the text got
        // shorter shows up in the comparison.
        text.push_back(ch == 0 ? '.' : static_cast<char>(ch));
    }
    return text;
}

// `half` is the screen's HalfRows. With 25 rows it is 12, which puts the Hex field on row 10 and
// the Decimal field on row 13.
std::string HexField(const TextScreen& screen, int half) {
    return FieldText(screen, half - 2, kConverterHexRight);
}
std::string DecimalField(const TextScreen& screen, int half) {
    return FieldText(screen, half + 1, kConverterDecimalRight);
}

struct Files {
    // Members are initialised in the order they are declared, so the folder has to stand before
    // the two paths written into it.
    ScratchFolder dir;
    std::string a = dir.Write("a", CountingBytes(1000));
    std::string b = dir.Write("b", CountingBytes(1000, 3));
};

TEST(HexConverter, TheBoxWithBothFieldsAtZeroAndTheHexFieldActive) {
    Files files;
    struct Case {
        int rows;
        bool monochrome;
    };
    for (const Case& c : {Case{25, false}, Case{50, false}, Case{25, true}}) {
        SCOPED_TRACE(c.rows);
        // PgDn comes first so that the panes are away from the start of the files. A box that
        // closed with them back at offset 0 would then be noticed.
        const HeadlessResult result = RunScript(
            files.a, files.b, "PgDn @before F3 @up Esc @closed F10", c.rows, c.monochrome);
        ASSERT_EQ(result.exit_code, 0);
        const ColorScheme& scheme = result.state->scheme;
        const int half = result.state->geo.HalfRows;
        const TextScreen& up = result.screen_at("up");
        const ScreenTemplate& box = HexConverterTemplate();
        for (int r = half - 6; r <= half + 6; ++r) {
            for (int col = 23; col <= 51; ++col) {
                // The template is indexed from the box's own corner, at column 23 and row half -
                // 6, so that cell is row 0, character 0 of the template.
                const auto ch = static_cast<uint8_t>(
                    box.rows[static_cast<size_t>(r - half + 6)][static_cast<size_t>(col - 23)]);
                const bool hex = r == half - 2 && col >= 32 && col <= 40;
                const bool decimal = r == half + 1 && col >= 32 && col <= 42;
                const bool ok = r == half + 3 && col >= 33 && col <= 40;
                Cell want{ch, scheme.AttrBox};
                // A field replaces what the template has there: the first cell holds '0' and the
                // rest NUL, all in the field colour.
                if (hex || decimal) {
                    want = Cell{static_cast<uint8_t>(col == 32 ? '0' : 0), scheme.AttrField};
                }
                // The button takes only the field colour and keeps the template's characters.
                if (ok) want = Cell{ch, scheme.AttrField};
                EXPECT_EQ(CellAt(up, col, r), want) << col << "," << r;
            }
        }
        EXPECT_EQ(RowText(up, half + 3, 33, 40), "[  OK  ]");
        EXPECT_EQ(RowText(up, half - 3, 32, 34), "Hex");
        // This is the shadow's outer corner, two columns right of the box and one row below it.
        // With AttrShadow at 0 no shadow is drawn, so the cell must keep the colour it had before.
        EXPECT_EQ(AttrAt(up, 53, half + 7), scheme.AttrShadow == 0
                                                ? AttrAt(result.screen_at("before"), 53, half + 7)
                                                : scheme.AttrShadow);
        EXPECT_EQ(RowText(up, c.rows - 1), FunctionKeyBarText(KeyBar::NumbersOnly));
        EXPECT_EQ(up.cursor_col, 32);
        EXPECT_EQ(up.cursor_row, half - 2);
        // The line cursor stands for insert mode, in which the box opens. Ins turns it into a
        // block.
        EXPECT_EQ(up.cursor_shape, CursorShape::Line);
        // Esc gives back the screen as it was, with the panes where they were.
        EXPECT_EQ(result.screen_at("closed"), result.screen_at("before"));
        EXPECT_EQ(result.state->view.pane[kUpperPane].TopOffset, result.state->geo.PageBytes);
        EXPECT_EQ(result.state->ModalState, Modal::Browsing);
    }
}

// One script typed into a freshly opened box, with both fields and the cursor expected after it.
// `shape` comes last with a default, so only the cases that end in overwrite mode have to name it.
struct TypingCase {
    const char* what;
    std::string keys;     // script after F3; Esc follows
    std::string hex;      // the 9 cells of the Hex field
    std::string decimal;  // the 11 cells of the Decimal field
    int cursor_col;
    bool in_decimal;  // the cursor stands in the Decimal field
    CursorShape shape = CursorShape::Line;
};

std::vector<TypingCase> TypingCases() {
    // Tab comes first because the box opens in the Hex field. The text fills all ten digits, ready
    // for the cases that push one out.
    const std::string full_decimal = "Tab =4294967295";
    // The limit is checked on the text after the edit. Adding 6 to 429496729 makes 4294967296, one
    // too many, so both fields become 0. Typing 1 at the front of 4294967295 pushes out the 5 and
    // leaves 1429496729, which fits, while a 9 there gives 9429496729 and resets both. A 0 left by
    // a reset or by backspacing is replaced by the next digit, not extended.
    std::vector<TypingCase> cases = {
        {"nothing typed", "", "0........", "0..........", 32, false},
        {"F", "F", "F........", "15.........", 33, false},
        {"F, then F, typed in lower case", "=ff", "FF.......", "255........", 34, false},
        {"4294967295 in the Decimal field", full_decimal, "FFFFFFFF.", "4294967295.", 42, true},
        {"nine digits of 4294967296", "Tab =429496729", "19999999.", "429496729..", 41, true},
        {"4294967296 turns both fields to 0", "Tab =4294967296", "0........", "0..........", 32,
         true},
        {"the digit after the reset replaces its 0", "Tab =42949672967", "7........", "7..........",
         33, true},
        {"hex 80000000", "=80000000", "80000000.", "2147483648.", 40, false},
        {"decimal 2147483647", "Tab =2147483647", "7FFFFFFF.", "2147483647.", 42, true},
        {"decimal 000255", "Tab =000255", "FF.......", "000255.....", 38, true},
        {"hex 00FF stays as typed", "=00FF", "00FF.....", "255........", 36, false},
        {"backspacing every digit leaves 0 in both", "=12 BSpace BSpace", "0........",
         "0..........", 32, false},
        {"the next digit replaces that 0", "=12 BSpace BSpace 7", "7........", "7..........", 33,
         false},
        {"a ninth hex digit is not taken", "=123456789", "12345678.", "305419896..", 40, false},
        {"an eleventh decimal digit is not taken", "Tab =12345678901", "499602D2.", "1234567890.",
         42, true},
        {"insert into a full Hex field pushes its last digit out", "=12345678 Home 9", "91234567.",
         "2435007847.", 33, false},
        {"insert into a full Decimal field pushes its last digit out", full_decimal + " Home 1",
         "55346399.", "1429496729.", 33, true},
        {"a push above 4294967295 resets both", full_decimal + " Home 9", "0........",
         "0..........", 32, true},
        {"after Ins digits overwrite", "=123 Home Ins 9", "923......", "2339.......", 33, false,
         CursorShape::Block},
        {"after Left the text is edited", "=12 Left 3", "132......", "306........", 34, false},
        {"Del removes the digit under the cursor", "=123 Home Del", "23.......", "35.........", 32,
         false},
        {"the Decimal field ignores minus, blank and letters", "Tab 1 - Space G a F x 2",
         "C........", "12.........", 34, true},
        {"the Hex field ignores G, minus, blank and x", "A g - Space x 1", "A1.......",
         "161........", 34, false},
        {"function and other extended keys type nothing",
         "5 F1 F2 F3 F5 F7 F10 S-F10 S-F7 PgDn C-Home 6", "56.......", "86.........", 34, false},
        {"Tab twice comes back to the Hex field, replaced by the next digit", "=FF Tab Tab 1",
         "1........", "1..........", 33, false},
        {"Ins, then Tab: the other field starts in insert mode", "Ins Tab", "0........",
         "0..........", 32, true},
        {"Ins alone: the block cursor", "Ins", "0........", "0..........", 32, false,
         CursorShape::Block},
    };
    // With only two fields, going forward or back from the Hex field ends in the Decimal field, so
    // all four keys share their expected results.
    for (const std::string move : {"Tab", "BTab", "Up", "Down"}) {
        // The 9 replaces the converted 255. If it were inserted instead, the field would hold
        // 9255.
        cases.push_back({"a move to the Decimal field: the first digit replaces its text",
                         "=FF " + move + " 9", "9........", "9..........", 33, true});
        // The cursor goes to the field's first column, not behind the 255.
        cases.push_back({"a move to the Decimal field keeps the last conversion", "=FF " + move,
                         "FF.......", "255........", 32, true});
    }
    return cases;
}

TEST(HexConverter, BothFieldsConvertWhileTheUserTypes) {
    Files files;
    for (const bool monochrome : {false, true}) {
        for (const TypingCase& c : TypingCases()) {
            SCOPED_TRACE(std::string(c.what) + (monochrome ? " (monochrome)" : ""));
            const HeadlessResult result =
                RunScript(files.a, files.b, "F3 " + c.keys + " @typed Esc F10", 25, monochrome);
            ASSERT_EQ(result.exit_code, 0);
            const TextScreen& screen = result.screen_at("typed");
            EXPECT_EQ(HexField(screen, 12), c.hex);
            EXPECT_EQ(DecimalField(screen, 12), c.decimal);
            EXPECT_EQ(screen.cursor_col, c.cursor_col);
            EXPECT_EQ(screen.cursor_row, c.in_decimal ? 13 : 10);
            EXPECT_EQ(screen.cursor_shape, c.shape);
            // Typing and clearing change characters only: every field cell keeps AttrField.
            const uint8_t field_attr = result.state->scheme.AttrField;
            for (int col = 32; col <= 40; ++col) EXPECT_EQ(AttrAt(screen, col, 10), field_attr);
            for (int col = 32; col <= 42; ++col) EXPECT_EQ(AttrAt(screen, col, 13), field_attr);
        }
    }
}

TEST(HexConverter, TheNextUseRemembersTheValueAndTheField) {
    Files files;
    struct Case {
        const char* what;
        // The closing key is part of the case because Enter and Esc must both keep the value.
        std::string first_use;  // script after F3, up to and with the closing key
        std::string hex;
        std::string decimal;
        bool in_decimal;
    };
    const std::vector<Case> cases = {
        {"Esc in the Decimal field", "Tab =255 Esc", "FF.......", "255........", true},
        {"Enter in the Hex field", "=ab Enter", "AB.......", "171........", false},
        {"the Hex field's text as it stood", "=00ff Esc", "00FF.....", "255........", false},
        {"after a reset to 0", "Tab =9999999999 Esc", "0........", "0..........", true},
        {"back in the Hex field", "Tab =16 BTab Enter", "10.......", "16.........", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessResult result =
            RunScript(files.a, files.b, "F3 " + c.first_use + " F3 @reopened 1 @typed Esc F10");
        ASSERT_EQ(result.exit_code, 0);
        const TextScreen& again = result.screen_at("reopened");
        EXPECT_EQ(HexField(again, 12), c.hex);
        EXPECT_EQ(DecimalField(again, 12), c.decimal);
        // The cursor starts at the first column even with text in the field.
        EXPECT_EQ(again.cursor_col, 32);
        EXPECT_EQ(again.cursor_row, c.in_decimal ? 13 : 10);
        // The first digit replaces the remembered text of the active field.
        const TextScreen& typed = result.screen_at("typed");
        // 1 is written the same in both bases, so these checks hold whichever field is active.
        EXPECT_EQ(HexField(typed, 12), "1........");
        EXPECT_EQ(DecimalField(typed, 12), "1..........");
        EXPECT_EQ(result.state->converter.ConverterActiveField,
                  c.in_decimal ? ConverterField::Decimal : ConverterField::Hex);
        // The stored text is the bare digit, without the empty cells of the field.
        EXPECT_EQ(result.state->converter.ConverterHexText, "1");
    }
}

TEST(HexConverter, ConversionsCoverTheWholeUnsigned32BitRange) {
    struct Case {
        const char* hex;
        const char* decimal;
    };
    // The pairs stand close around 80000000, where a signed 32-bit value would turn negative, and
    // at both ends of the range.
    const std::vector<Case> exact = {
        {"0", "0"},
        {"1", "1"},
        {"A", "10"},
        {"FF", "255"},
        {"7FFFFFFF", "2147483647"},
        {"80000000", "2147483648"},
        {"80000001", "2147483649"},
        {"FFFFFFFE", "4294967294"},
        {"FFFFFFFF", "4294967295"},
    };
    // Each pair has to match as text in both directions, so the hex results are upper case without
    // leading zeros.
    for (const Case& c : exact) {
        EXPECT_EQ(HexTextToDecimal(c.hex), c.decimal);
        EXPECT_EQ(DecimalTextToHex(c.decimal), c.hex);
    }
    // These do not come back as they went in: lower case is accepted, leading zeros are dropped,
    // and a text of zeros only still gives one 0.
    EXPECT_EQ(HexTextToDecimal("00ff"), "255");
    EXPECT_EQ(DecimalTextToHex("000255"), "FF");
    EXPECT_EQ(DecimalTextToHex("0000000000"), "0");
    // Every value in range converts exactly in both directions.
    for (uint64_t v = 0; v <= 0xFFFFFFFFu; v += 0x10001u * 37u) {
        // Each step also tries the next number and the mirror value from the top, so the first
        // pass covers 0, 1 and 4294967295.
        for (uint64_t near : {v, v + 1, 0xFFFFFFFFu - v}) {
            // v + 1 leaves the range only when v is 4294967295. This step does not land there, but
            // another might.
            if (near > 0xFFFFFFFFu) continue;
            char hex[16];
            // The cast matches %llX on platforms where uint64_t is unsigned long. Eight digits and
            // the NUL fit easily in 16 characters.
            std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(near));
            const std::string decimal = std::to_string(near);
            ASSERT_EQ(HexTextToDecimal(hex), decimal) << hex;
            ASSERT_EQ(DecimalTextToHex(decimal), hex) << decimal;
        }
    }
}

}  // namespace
