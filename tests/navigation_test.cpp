// Navigation keys, one pane and in sync, through the main loop's dispatch.
#include <gtest/gtest.h>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/session.h"
#include "view/file_window.h"

namespace {

struct Position {
    int64_t top;
    int64_t under_cursor;
};

// Reads both numbers from the state at the moment of the call, so a Position is a snapshot that
// later keys do not change.
Position PositionOf(ProgramState& s, PaneId p) {
    return Position{s.view.pane[p].TopOffset, OffsetUnderCursor(s, p)};
}

// Runs one key sequence per case in the upper pane. The expected numbers rest on a page of 11
// lines of 16 bytes, 176 bytes, so the last page of the 1000-byte file starts at 1000 - 176 = 824.
TEST(Navigation, SinglePaneRules) {
    ScratchFolder dir;
    const std::string big = dir.Write("big", CountingBytes(1000));
    const std::string small = dir.Write("small", CountingBytes(100));
    struct Case {
        const char* what;
        const std::string* file;
        std::vector<KeyCode> keys;
        Position expected;
    };
    using namespace key;
    // In the scrolling case Ctrl-Down makes the top 16, ten Downs walk the cursor to the last row
    // at 16 + 160 = 176, and the eleventh moves the top to 32 with the cursor still on that row,
    // at 192. In the clamped Ctrl-Up case the top is 5 and the cursor at 21; the top stops at 0
    // instead of -11 and the cursor goes from the second row to the third, offset 32.
    const std::vector<Case> cases = {
        {"Up at offset 0", &big, {Up}, {0, 0}},
        {"Down walks the page, then scrolls", &big, {Down, Down}, {0, 32}},
        {"Down at the last row scrolls the view",
         &big,
         {CtrlDown, Down, Down, Down, Down, Down, Down, Down, Down, Down, Down, Down},
         {32, 32 + 160}},
        {"Left at the top-left cell shifts by one byte",
         &big,
         {Right, Right, Right, Right, Right, CtrlRight, CtrlRight, CtrlRight, CtrlRight, CtrlRight,
          Home, Left},
         {4, 4}},
        {"Right at the bottom-right of the last page", &big, {CtrlEnd, Right}, {824, 999}},
        {"Ctrl-Down on the first line keeps the row", &big, {CtrlDown}, {16, 16}},
        {"Ctrl-Up clamped at 5 still moves the cursor a line",
         &big,
         {CtrlRight, CtrlRight, CtrlRight, CtrlRight, CtrlRight, Down, CtrlUp},
         {0, 32}},
        {"PgDn to the end, then PgUp", &big, {PgDn, PgDn, PgDn, PgDn, PgDn, PgUp}, {648, 648}},
        {"Ctrl-End, Ctrl-Home", &big, {CtrlEnd, CtrlHome}, {0, 0}},
        {"Ctrl-PgDn puts the cursor on the last byte", &big, {CtrlPgDn}, {824, 999}},
        {"End of a short file lands on its last byte", &small, {CtrlEnd}, {0, 99}},
        {"Down on a short file's last line moves onto the last byte",
         &small,
         {Down, Down, Down, Down, Down, Down, Right, Right, Down},
         {0, 99}},
        {"Ctrl arrows do nothing on a short file", &small, {CtrlDown, CtrlRight}, {0, 0}},
        {"End then Home keep the line", &big, {Down, End, Home}, {0, 16}},
    };
    for (const Case& c : cases) {
        auto session = OpenSession(*c.file, *c.file);
        ASSERT_TRUE(session->Press(key::Enter));  // sync off
        for (KeyCode k : c.keys) ASSERT_TRUE(session->Press(k));
        const Position got = PositionOf(session->state(), kUpperPane);
        EXPECT_EQ(got.top, c.expected.top) << c.what;
        EXPECT_EQ(got.under_cursor, c.expected.under_cursor) << c.what;
        // The lower pane never moved.
        EXPECT_EQ(session->state().view.pane[kLowerPane].TopOffset, 0) << c.what;
    }
}

TEST(Navigation, PgDnSequenceOnA1000ByteFile) {
    ScratchFolder dir;
    const std::string file = dir.Write("a", CountingBytes(1000));
    auto session = OpenSession(file, file);
    // Sync is on from the start, so one PgDn moves both panes. The fifth would reach 704 + 176 =
    // 880 and is cut to 824; the sixth has nowhere left to go.
    for (int64_t expected : {176, 352, 528, 704, 824, 824}) {
        ASSERT_TRUE(session->Press(key::PgDn));
        EXPECT_EQ(session->state().view.pane[kUpperPane].TopOffset, expected);
        EXPECT_EQ(session->state().view.pane[kLowerPane].TopOffset, expected);
    }
}

TEST(Navigation, SyncMovesTheOtherPaneFirstAndEachPaneStopsAtItsEnd) {
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("long", CountingBytes(10000)),
                               dir.Write("short", CountingBytes(100)));
    ProgramState& s = session->state();
    ASSERT_TRUE(session->Press(key::PgDn));
    EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, 176);
    // The 100-byte file fits within one 176-byte page, so its top has no room to move.
    EXPECT_EQ(s.view.pane[kLowerPane].TopOffset, 0);
    // With the short pane active the long one still moves.
    ASSERT_TRUE(session->Press(key::Tab));
    ASSERT_TRUE(session->Press(key::PgDn));
    EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, 352);
    ASSERT_TRUE(session->Press(key::CtrlHome));
    EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, 0);
    EXPECT_EQ(OffsetUnderCursor(s, kLowerPane), 0);
}

TEST(Navigation, EnterRealignsTheCursorsAndTogglesTheMarker) {
    ScratchFolder dir;
    auto session =
        OpenSession(dir.Write("long", CountingBytes(1000)), dir.Write("short", CountingBytes(20)));
    ProgramState& s = session->state();
    ASSERT_TRUE(session->Press(key::Enter));  // sync off
    EXPECT_EQ(RowText(s.screen, 0, 68, 73), ">    <");
    // With sync off these keys move the upper cursor alone: three lines down is 48, and End adds
    // 15, giving 63.
    for (KeyCode k : {key::Down, key::Down, key::Down, key::End}) ASSERT_TRUE(session->Press(k));
    ASSERT_TRUE(session->Press(key::Enter));  // sync on: the other cursor follows, clamped
    EXPECT_TRUE(s.SyncMode);
    EXPECT_EQ(RowText(s.screen, 0, 68, 73), ">sync<");
    EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), 63);
    EXPECT_EQ(OffsetUnderCursor(s, kLowerPane), 19);
    // Tab makes the short pane the active one, so the realignment now runs the other way and pulls
    // the long pane's cursor from 63 back to 19.
    ASSERT_TRUE(session->Press(key::Tab));
    ASSERT_TRUE(session->Press(key::Enter));
    ASSERT_TRUE(session->Press(key::Enter));  // twice: sync as it was, cursors aligned
    EXPECT_TRUE(s.SyncMode);
    EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), 19);
}

}  // namespace
