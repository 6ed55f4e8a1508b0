// Clicks while browsing: the inactive pane becomes active, a click on a byte's hex digits or
// character puts the cursor there at once (the other one following with sync on), ">sync<"
// toggles sync, and the key bar runs its commands.
#include <gtest/gtest.h>

#include <string>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "view/file_window.h"

namespace {

// On 25 rows: the upper pane's data rows are 1-11, the lower pane's 13-23, the key bar row 24.
TEST(MouseBrowsing, ClicksInThePanesMoveTheCursorSwitchPanesAndToggleSync) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 4000, 700);
    // Offsets follow from 16 bytes a row. Row 3 is the third data row, so column 28, the sixth
    // pair, gives 2 * 16 + 5 = 37. Column 70 in row 4 is the eighth character: 3 * 16 + 7 = 55.
    // The first click in the inactive pane only activates it; a second at the same place moves the
    // cursor to 41. ">sync<" takes columns 68 to 73 of the top row, and 67 and 74 lie just
    // outside.
    const struct {
        const char* what;
        const char* script;
        PaneId active;
        int64_t upper;  // the offsets under the cursors
        int64_t lower;
        bool sync;
    } cases[] = {
        {"the inactive pane", "click 40 15", kLowerPane, 0, 0, true},
        {"its scroll column", "click 0 18", kLowerPane, 0, 0, true},
        {"then a byte in it", "click 40 15 click 40 15", kLowerPane, 41, 41, true},
        {"a first hex digit", "click 28 3", kUpperPane, 37, 37, true},
        {"a second hex digit", "click 29 3", kUpperPane, 37, 37, true},
        {"the gap after a pair", "click 30 3", kUpperPane, 0, 0, true},
        {"a character", "click 70 4", kUpperPane, 55, 55, true},
        {"the last character", "click 78 11", kUpperPane, 175, 175, true},
        {"the address", "click 5 3", kUpperPane, 0, 0, true},
        {"sync off: the other cursor stays", "Enter click 70 4", kUpperPane, 55, 0, false},
        {">sync<", "click 68 0", kUpperPane, 0, 0, false},
        {">sync< twice", "click 73 0 click 70 0", kUpperPane, 0, 0, true},
        {"beside >sync<", "click 67 0 click 74 0", kUpperPane, 0, 0, true},
        {"the lower title row", "click 70 12", kUpperPane, 0, 0, true},
    };
    for (const auto& c : cases) {
        const HeadlessResult result = RunScript(a, b, std::string(c.script) + " F10");
        ASSERT_EQ(result.exit_code, 0) << c.what;
        EXPECT_EQ(result.state->ActivePane, c.active) << c.what;
        EXPECT_EQ(OffsetUnderCursor(*result.state, kUpperPane), c.upper) << c.what;
        // Checked in each case: with sync on the other cursor must follow, with sync off it must
        // stay at 0.
        EXPECT_EQ(OffsetUnderCursor(*result.state, kLowerPane), c.lower) << c.what;
        EXPECT_EQ(result.state->SyncMode, c.sync) << c.what;
    }
}

TEST(MouseBrowsing, AClickOnAByteShowsTheCursorThereBeforeAnyKey) {
    ScratchFolder dir;
    // The differing byte is put at 37, exactly where the click lands, so the cursor must appear in
    // its colour for differing bytes.
    const auto [a, b] = WriteOneByteApart(dir, 4000, 37);
    const HeadlessResult result = RunScript(a, b, "click 28 3 @placed F10");
    ASSERT_EQ(result.exit_code, 0);
    // The screen at the checkpoint, before F10 is read: the click alone must have redrawn it.
    const TextScreen& screen = result.screen_at("placed");
    // 37 is 25h. Both title rows show it, because sync is on.
    EXPECT_EQ(RowText(screen, 0).substr(58, 8), "00000025");
    EXPECT_EQ(RowText(screen, 12).substr(58, 8), "00000025");
    const ColorScheme& scheme = result.state->scheme;
    EXPECT_EQ(AttrAt(screen, HexCol(5), 3), scheme.AttrCursorDiff);
    EXPECT_EQ(AttrAt(screen, CharCol(5), 3), scheme.AttrCursorDiff);
    // Offset 0, where the cursor started, must be back in the plain colour.
    EXPECT_EQ(AttrAt(screen, HexCol(0), 1), scheme.AttrByte);
    // The bytes at the cursor differ: the upper title row shows both.
    EXPECT_NE(RowText(screen, 0).substr(39, 5), "     ");
}

TEST(MouseBrowsing, KeyBarLabelsRunTheirCommandsOnEveryScreenHeight) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 4000, 700);
    // The bar is row 24 or row 49; a row fixed for 25 lines would fail on the taller screen.
    for (const int rows : {25, 50}) {
        const std::string bar = std::to_string(rows - 1);
        // The columns fit ten labels of eight cells: 50 / 8 is 6, the seventh label. The right
        // button stands for Shift with the key, so on 7Search it repeats a search. Each case is a
        // new run with no target yet, which brings up the message box.
        const struct {
            const char* what;
            std::string script;  // up to the checkpoint @x
            Modal modal;
            std::string after;  // keys that close what opened
        } cases[] = {
            {"1Help", "click 3 " + bar, Modal::Help, "Esc"},
            {"3HexCvt", "click 18 " + bar, Modal::HexConverter, "Esc"},
            {"5Goto", "click 36 " + bar, Modal::GoTo, "Esc"},
            {"7Search", "click 50 " + bar, Modal::Search, "Esc"},
            {"6", "click 44 " + bar, Modal::Browsing, ""},
            {"8", "click 60 " + bar, Modal::Browsing, ""},
            {"right on 7Search: search again, with no target", "click 50 " + bar + " right",
             Modal::Message, "Enter"},
            {"right on 1Help", "click 3 " + bar + " right", Modal::Browsing, ""},
        };
        for (const auto& c : cases) {
            // What opened is closed first, so that F10 is read while browsing and quits.
            const HeadlessResult result =
                RunScript(a, b, c.script + " @x " + c.after + " F10", rows);
            ASSERT_EQ(result.exit_code, 0) << c.what << " on " << rows;
            EXPECT_EQ(result.modal_at("x"), c.modal) << c.what << " on " << rows;
        }
        // 10Quit, and 10OlDate with the right button, quit on the press.
        for (const std::string& quit : {"click 75 " + bar, "click 79 " + bar + " right"}) {
            // The script has no F10: the click itself must end the program, leaving both Down keys
            // unread.
            const HeadlessResult result = RunScript(a, b, quit + " Down Down", rows);
            EXPECT_EQ(result.exit_code, 0) << quit;
            EXPECT_EQ(result.keys_used, 1u) << quit;  // the press alone
        }
    }
}

TEST(MouseBrowsing, WithoutAMouseClicksDoNothingAndTheKeysWork) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 4000, 700);
    HeadlessConfig config;
    config.args = {"zrv", a, b};
    config.mouse = false;
    // With a mouse these clicks would move the cursor to 37, activate the lower pane and open the
    // help. Ignored, they leave Down to move one row from offset 0, to 16.
    config.keys = ScriptSteps("click 28 3 click 40 15 click 3 24 Down F10");
    const HeadlessResult result = RunHeadless(config);
    ASSERT_EQ(result.exit_code, 0);
    // The program itself must have noted that there is no mouse.
    EXPECT_TRUE(result.state->MouseAbsent);
    EXPECT_EQ(result.state->ActivePane, kUpperPane);
    EXPECT_EQ(OffsetUnderCursor(*result.state, kUpperPane), 16);
}

}  // namespace
