// Go to address: the field over the first line's address, the clamp to the last byte, the other
// pane following at its distance, and the wider field of files of 4 GiB and more.
#include "commands/go_to.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "system/number_text.h"
#include "system/screen_services.h"
#include "view/file_window.h"

namespace {

// Each test plays a key script with RunScript on two files and checks the screens kept at its @
// marks or at the waits for a key, then the final pane state. F5 opens the field, digits fill it,
// and Enter moves the active pane while Esc leaves it alone. With sync on, the other pane is moved
// by the same distance within the limits of its own file. Typed addresses are hexadecimal, and a
// page is 176 bytes, so a 1000-byte file has its last top at 824.
constexpr uint8_t kFill = 0xB1;

// Cells first..last of a row, an empty field cell shown as '.'.
std::string FieldText(const TextScreen& screen, int row, int first, int last) {
    // The dots make unused cells countable, so one comparison checks both the digits typed and the
    // width of the field.
    std::string text;
    for (int c = first; c <= last; ++c) {
        const uint8_t ch = CharAt(screen, c, row);
        text.push_back(ch == kFill ? '.' : static_cast<char>(ch));
    }
    return text;
}

// The screen while the field waited for its Enter: the one before the two last keys.
const TextScreen& ScreenBeforeEnter(const HeadlessResult& result) {
    // This holds only for scripts that end in "Enter F10": the last screen is the wait for F10,
    // the one before it the wait for Enter. With fewer than two screens the index wraps round and
    // at() throws.
    return result.at_wait.at(result.at_wait.size() - 2);
}

TEST(GoTo, TheFieldStandsOverTheFirstAddressOfTheActivePane) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(1000)),
                      b = dir.Write("b", CountingBytes(900));
    struct Case {
        const char* what;
        std::string before;  // script ahead of F5
        int row;
    };
    const std::vector<Case> cases = {{"upper pane", "", 1}, {"lower pane", "Tab", 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Esc closes the field before F10, because F10 is ignored while the field is open and
        // could not end the run.
        const HeadlessResult result =
            RunScript(a, b, c.before + " @before F5 @up 1 a @typed Esc @closed F10");
        ASSERT_EQ(result.exit_code, 0);
        const TextScreen& before = result.screen_at("before");
        const TextScreen& up = result.screen_at("up");
        const ColorScheme& scheme = result.state->scheme;
        // Row 24 is left out here because the key bar changes with the field. In all other rows,
        // only the eight digit cells may differ from the screen before F5.
        for (int r = 0; r < 24; ++r) {
            for (int col = 0; col < kScreenCols; ++col) {
                if (r == c.row && col >= 2 && col <= 9) {
                    EXPECT_EQ(CellAt(up, col, r), (Cell{kFill, scheme.AttrDiff})) << col;
                } else {
                    EXPECT_EQ(CellAt(up, col, r), CellAt(before, col, r)) << col << "," << r;
                }
            }
        }
        EXPECT_EQ(CharAt(up, 10, c.row), ':');
        EXPECT_EQ(RowText(up, 24), FunctionKeyBarText(KeyBar::NumbersOnly));
        EXPECT_EQ(up.cursor_col, 2);
        EXPECT_EQ(up.cursor_row, c.row);
        EXPECT_EQ(up.cursor_shape, CursorShape::Line);
        // Digits show upper-case as they are typed, the cursor after the last.
        const TextScreen& typed = result.screen_at("typed");
        // Two digits move the cursor from column 2 to column 4 and leave six cells empty.
        EXPECT_EQ(FieldText(typed, c.row, 2, 9), "1A......");
        EXPECT_EQ(AttrAt(typed, 3, c.row), scheme.AttrDiff);
        EXPECT_EQ(typed.cursor_col, 4);
        // Esc gives the screen back as it was, key bar and hidden cursor included.
        EXPECT_EQ(result.screen_at("closed"), before);
        EXPECT_EQ(result.state->ModalState, Modal::Browsing);
    }
}

TEST(GoTo, EscOrAnEmptyFieldMovesNothing) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(1000)),
                      b = dir.Write("b", CountingBytes(1000));
    // The four inputs are Enter at once, digits abandoned with Esc, a digit taken back before
    // Enter, and Backspace with nothing to remove.
    for (const char* input : {"Enter", "=12 Esc", "1 BSpace Enter", "BSpace Enter"}) {
        SCOPED_TRACE(input);
        const HeadlessResult result =
            RunScript(a, b, "PgDn Down Right @before F5 " + std::string(input) + " F10");
        ASSERT_EQ(result.exit_code, 0);
        EXPECT_EQ(ScreenBeforeLastKey(result), result.screen_at("before"));
        const ProgramState& s = *result.state;
        EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, 176);
        EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), 176 + 17);
        EXPECT_EQ(s.view.pane[kLowerPane].TopOffset, 176);
    }
}

TEST(GoTo, TypedAddressesAndTheClampToTheLastByte) {
    ScratchFolder dir;
    const std::string big = dir.Write("big", CountingBytes(1000));
    const std::string small = dir.Write("small", CountingBytes(100));
    struct Case {
        const char* what;
        const std::string* file;
        std::string keys;   // script typed into the field; Enter follows
        std::string field;  // the field before Enter
        int64_t top;
        int64_t under_cursor;
    };
    // The size 3E8h is 1000, one past the last byte 3E7h = 999, so it becomes 999; 3E6h = 998
    // needs no clamp but still shows the last page. In the 100-byte file 64h = 100 becomes 99 and
    // the top stays 0. A refused ninth digit leaves the first eight as they are: 000001009 gives
    // 00000100, which is 100h.
    const std::vector<Case> cases = {
        {"10 in a file of more than two pages", &big, "=10", "10......", 0x10, 0x10},
        {"10 in a file shorter than a page", &small, "=10", "10......", 0, 0x10},
        {"a9 is upper-cased", &big, "=a9", "A9......", 0xA9, 0xA9},
        {"a ninth digit is refused", &big, "=000001009", "00000100", 0x100, 0x100},
        {"Backspace after eight digits removes the eighth", &big, "=00000123 BSpace", "0000012.",
         0x12, 0x12},
        {"Backspace on an empty field does nothing", &big, "BSpace 5", "5.......", 5, 5},
        {"FFFFFFFF goes to the last byte", &big, "=FFFFFFFF", "FFFFFFFF", 824, 999},
        {"the file's size goes to the last byte", &big, "=3e8", "3E8.....", 824, 999},
        {"the last byte itself", &big, "=3E7", "3E7.....", 824, 999},
        {"a byte in the last page", &big, "=3E6", "3E6.....", 824, 998},
        {"beyond a short file's end", &small, "=64", "64......", 0, 99},
        {"other characters, function and cursor keys do nothing", &big,
         "1 g Space - x F7 F10 F1 Up PgDn C-Home Left Home Del Tab Ins S-F7 2", "12......", 0x12,
         0x12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is in both panes, so the two have the same limits and the pane that
        // follows can go wherever the active one goes.
        const HeadlessResult result = RunScript(*c.file, *c.file, "F5 " + c.keys + " Enter F10");
        ASSERT_EQ(result.exit_code, 0);
        // The field never runs over the ":" after it.
        EXPECT_EQ(FieldText(ScreenBeforeEnter(result), 1, 2, 10), c.field + ":");
        const ProgramState& s = *result.state;
        EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, c.top);
        EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), c.under_cursor);
        // The target is stored after the clamp: FFFFFFFF leaves 999 here, not the number typed.
        EXPECT_EQ(s.view.pane[kUpperPane].TargetOffset, c.under_cursor);
        // The pane that follows is moved without its own TargetOffset being set, which stays at 0.
        EXPECT_EQ(s.view.pane[kLowerPane].TargetOffset, 0);
        EXPECT_EQ(s.ModalState, Modal::Browsing);

        // The first line shows its new address in the address colour, the cursor stands on the
        // target byte and the title row gives its offset; the normal bar is back.
        const TextScreen& after = ScreenBeforeLastKey(result);
        EXPECT_EQ(RowText(after, 1, 2, 10), HexDigitsOf(static_cast<uint64_t>(c.top), 8) + ":");
        for (int col = 2; col <= 9; ++col) EXPECT_EQ(AttrAt(after, col, 1), s.scheme.AttrAddress);
        // Row 1 is the first data line. For 998 with the top at 824 the distance is 174 = 10 * 16
        // + 14, which is row 11, cell 14.
        const int row = 1 + static_cast<int>((c.under_cursor - c.top) / 16);
        const int col = static_cast<int>((c.under_cursor - c.top) % 16);
        EXPECT_EQ(AttrAt(after, HexCol(col), row), s.scheme.AttrCursor);
        // The file's bytes count up from 0 and wrap at 256, so a byte's value is the low byte of
        // its offset: 999 = 3E7h shows E7h.
        EXPECT_EQ(CharAt(after, CharCol(col), row), static_cast<uint8_t>(c.under_cursor));
        EXPECT_EQ(RowText(after, 0, 58, 65), HexDigitsOf(static_cast<uint64_t>(c.under_cursor), 8));
        EXPECT_EQ(RowText(after, 24), FunctionKeyBarText(KeyBar::Normal));
        EXPECT_EQ(after.cursor_shape, CursorShape::Hidden);
    }
}

TEST(GoTo, WithSyncTheOtherPaneKeepsItsDistance) {
    ScratchFolder dir;
    const std::string k1 = dir.Write("k1", CountingBytes(1000));
    const std::string k1b = dir.Write("k1b", CountingBytes(1000, 7));
    const std::string short_file = dir.Write("short", CountingBytes(300));
    // Sync off, the lower pane's view 100h further on, sync on again from the given pane: the
    // other pane's cursor takes the active cursor's place, so the cursors stand 100h apart.
    const std::string lower_ahead = "Enter Tab C-Down*16";
    const std::string lower_ahead_upper_active = lower_ahead + " Tab Enter";
    const std::string lower_ahead_lower_active = lower_ahead + " Enter";

    struct Case {
        const char* what;
        const std::string* upper;
        const std::string* lower;
        std::string setup;  // script ahead of F5
        std::string typed;
        int64_t upper_top;
        int64_t lower_top;
        int lower_row;  // the lower pane's cursor cell, which the move does not change
        int lower_col;
    };
    // The distance is added to the active pane's new top and the result is clamped to the other
    // file: 300h = 768 goes beyond the 300-byte file, whose last top is 124. With the lower pane
    // active and 100h ahead, 180h puts the upper at 80h, but 50h would put it below zero, so it
    // stops at 0. In the case off the first line both tops become 40h, while the lower cursor
    // keeps row 15, cell 1.
    const std::vector<Case> cases = {
        {"cursors on the same offset", &k1, &k1b, "", "100", 0x100, 0x100, 13, 0},
        {"the other file ends sooner", &k1, &short_file, "", "300", 0x300, 300 - 176, 13, 0},
        {"the last byte: both at their ends", &k1, &k1b, "", "FFFFFFFF", 824, 824, 13, 0},
        {"cursors off the first line", &k1, &k1b, "Down Down Right", "40", 0x40, 0x40, 15, 1},
        {"the other cursor 100h further on", &k1, &k1b, lower_ahead_upper_active, "50", 0x50, 0x150,
         13, 0},
        {"the other cursor 100h behind", &k1, &k1b, lower_ahead_lower_active, "180", 0x80, 0x180,
         13, 0},
        {"the other pane stops at offset 0", &k1, &k1b, lower_ahead_lower_active, "50", 0, 0x50, 13,
         0},
        {"sync off: the other pane stays", &k1, &k1b, "Enter", "100", 0x100, 0, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessResult result =
            RunScript(*c.upper, *c.lower, c.setup + " F5 =" + c.typed + " Enter F10");
        ASSERT_EQ(result.exit_code, 0);
        const ProgramState& s = *result.state;
        EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, c.upper_top);
        EXPECT_EQ(s.view.pane[kLowerPane].TopOffset, c.lower_top);
        EXPECT_EQ(s.view.pane[kLowerPane].CursorRow, c.lower_row);
        EXPECT_EQ(s.view.pane[kLowerPane].CursorCol, c.lower_col);
        // The lower pane shows the bytes of its new view.
        const TextScreen& after = ScreenBeforeLastKey(result);
        // The address in the lower pane's first line proves that it was redrawn, not just given a
        // new TopOffset.
        EXPECT_EQ(RowText(after, 13, 2, 9), HexDigitsOf(static_cast<uint64_t>(c.lower_top), 8));
    }
}

// The width follows from the highest address in the file: 5 GiB needs 9 digits, 2^36 + 16 bytes
// need 10, and 2^40 + 1 bytes need 11.
TEST(GoTo, FilesOf4GiBAndMoreTakeAsManyDigitsAsTheAddressColumnShows) {
    ScratchFolder dir;
    struct Case {
        int64_t size;
        int first_col;  // the address digits stand in first_col .. first_col + digits - 1
        int digits;
        std::string typed;  // one digit more than the field takes
        int64_t top;
        int64_t under_cursor;
    };
    // The int64_t operands keep the shifts from overflowing a 32-bit int. The surplus digit must
    // be dropped: 1000000007 is cut to 100000000h = 2^32, and 0FFFFFFFF01 to FFFFFFFF0h, which
    // lies in the last page and so leaves the top at the size less 176. The other two cases end on
    // the last byte, FFFFFFFFFh by the clamp and 10000000000h exactly.
    const std::vector<Case> cases = {
        {int64_t{5} << 30, 1, 9, "1000000007", int64_t{1} << 32, int64_t{1} << 32},
        {int64_t{5} << 30, 1, 9, "FFFFFFFFF0", (int64_t{5} << 30) - 176, (int64_t{5} << 30) - 1},
        {(int64_t{1} << 36) + 16, 1, 10, "0FFFFFFFF01", (int64_t{1} << 36) + 16 - 176, 0xFFFFFFFF0},
        {(int64_t{1} << 40) + 1, 1, 11, "100000000005", (int64_t{1} << 40) + 1 - 176,
         int64_t{1} << 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Only the last byte is given; the sparse file reaches its size without its contents being
        // written out.
        const std::string name = dir.Sparse("big", c.size, {{c.size - 1, 0x5A}});
        const HeadlessResult result =
            RunScript(name, name, "@before F5 @empty =" + c.typed + " Enter F10");
        ASSERT_EQ(result.exit_code, 0);
        const int last_col = c.first_col + c.digits - 1;
        const ColorScheme& scheme = result.state->scheme;
        const TextScreen& empty = result.screen_at("empty");
        for (int col = c.first_col; col <= last_col; ++col) {
            EXPECT_EQ(CellAt(empty, col, 1), (Cell{kFill, scheme.AttrDiff})) << col;
        }
        // The wider field must not run over the cell on either side: the one before it keeps what
        // it showed, and the one after it keeps the colon.
        EXPECT_EQ(CharAt(empty, c.first_col - 1, 1),
                  CharAt(result.screen_at("before"), c.first_col - 1, 1));
        EXPECT_EQ(CharAt(empty, last_col + 1, 1), ':');
        EXPECT_EQ(empty.cursor_col, c.first_col);
        EXPECT_EQ(FieldText(ScreenBeforeEnter(result), 1, c.first_col, last_col + 1),
                  c.typed.substr(0, static_cast<size_t>(c.digits)) + ":");

        const ProgramState& s = *result.state;
        EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, c.top);
        EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), c.under_cursor);
        // Both panes show the same file from the same offset with sync on, so the lower top must
        // match the upper, also beyond 32 bits.
        EXPECT_EQ(s.view.pane[kLowerPane].TopOffset, c.top);
        const TextScreen& after = ScreenBeforeLastKey(result);
        // The address column keeps its full width after the move, so a smaller address gets
        // leading zeros: FFFFFFF60h is shown as 0FFFFFFF60 in the file with 10 digits.
        EXPECT_EQ(RowText(after, 1, c.first_col, last_col + 1),
                  HexDigitsOf(static_cast<uint64_t>(c.top), c.digits) + ":");
        for (int col = c.first_col; col <= last_col; ++col) {
            EXPECT_EQ(AttrAt(after, col, 1), scheme.AttrAddress) << col;
        }
    }
}

}  // namespace
