// The key bar follows a Shift key held alone, for hosts that report it (a console does; a
// terminal never does, and its events leave the bar alone).
#include <gtest/gtest.h>

#include <string>

#include "support/fixture_files.h"
#include "support/headless_run.h"

namespace {

constexpr const char* kNormalBar =
    "1Help   2Report 3HexCvt 4Edit   5Goto   6       7Search 8       9NewFil 10Quit  ";
constexpr const char* kShiftedBar =
    "1       2       3       4Match  5       6       7NxtSrc 8       9       10OlDate";
constexpr const char* kNumbersBar =
    "1       2       3       4       5       6       7       8       9       10      ";

TEST(ShiftKeyBar, FollowsTheShiftKeyWhileBrowsingAndLeavesABoxsBarAlone) {
    struct Case {
        const char* script;
        const char* bar_at_held;
        const char* bar_at_after;
    };
    const Case cases[] = {
        {"shift down @held shift up @after F10", kShiftedBar, kNormalBar},
        // A box keeps its own bar while Shift goes down and up; closing it brings the normal bar.
        {"F7 shift down @held shift up Esc @after F10", kNumbersBar, kNormalBar},
        // Opened while Shift is held: the box's bar replaces the shifted one; Shift released
        // after the box closed clears the flag and shows the normal bar.
        {"shift down F7 @held Esc shift up @after F10", kNumbersBar, kNormalBar},
        // Keys typed while Shift is held do not bring the normal bar back.
        {"shift down Down Down @held shift up @after F10", kShiftedBar, kNormalBar},
    };
    ScratchFolder dir;
    const FilePair files = WriteOneByteApart(dir, 600, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const HeadlessResult result = RunScript(files.a, files.b, c.script);
        EXPECT_EQ(result.exit_code, 0);
        const TextScreen& held = result.screen_at("held");
        EXPECT_EQ(RowText(held, held.rows - 1), c.bar_at_held);
        const TextScreen& after = result.screen_at("after");
        EXPECT_EQ(RowText(after, after.rows - 1), c.bar_at_after);
    }
}

// With the shifted bar shown, a left click on its fields gives the shifted keys: 4Match copies
// the other pane's byte.
TEST(ShiftKeyBar, ALeftClickOnTheShiftedBarGivesTheShiftedKey) {
    ScratchFolder dir;
    const FilePair files = WriteOneByteApart(dir, 600, 0);
    const HeadlessResult result =
        RunScript(files.a, files.b, "shift down click 26 24 shift up F10");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(dir.Read("a.bin"), dir.Read("b.bin"));
}

}  // namespace
