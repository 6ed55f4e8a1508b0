// The held left button on the scroll column: an arrow or the track gives a step at once, nothing
// for 0.4 s, then a step every centisecond until the button is released or the pointer leaves;
// dragging the thumb moves the view by ThumbStep bytes a row. The clock is the headless host's,
// moved only by the script's pauses.
#include <gtest/gtest.h>

#include <string>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/session.h"
#include "system/mouse.h"
#include "view/file_window.h"

namespace {

// On 25 rows the upper pane's scroll column runs from its up arrow on row 1 to its down arrow
// on row 11, the thumb starting on row 2; the lower pane's from row 13 to row 23.
constexpr int64_t kUpperStep = 1000;  // ThumbStep of a file of one page and 8,000 bytes
constexpr int64_t kLowerStep = 2000;

struct Files {
    ScratchFolder dir;
    std::string a = dir.Write("a.bin", CountingBytes(176 + 8 * kUpperStep));
    std::string b = dir.Write("b.bin", CountingBytes(176 + 8 * kLowerStep, 3));
};

TimedKey At(KeyCode code, int64_t cs) { return TimedKey{code, cs}; }

TEST(MouseHold, TheKeyReaderGivesAStepAtOnceThenWaitsThenRepeats) {
    Files files;
    const struct {
        const char* what;
        const char* script;
        std::vector<TimedKey> keys;
    } cases[] = {
        {"down arrow",
         "press 0 11 wait 39 wait 1 wait 2 release wait 100",
         {At(key::Down, 0), At(key::Down, 40), At(key::Down, 41), At(key::Down, 42)}},
        {"up arrow", "press 0 1 wait 41", {At(key::Up, 0), At(key::Up, 40), At(key::Up, 41)}},
        {"released",
         "press 0 11 wait 41 release wait 100",
         {At(key::Down, 0), At(key::Down, 40), At(key::Down, 41)}},
        {"moved by one cell, and back",
         "press 0 11 wait 20 move 1 11 move 0 11 wait 100",
         {At(key::Down, 0)}},
        {"a key in between",
         "press 0 11 wait 20 Right wait 21",
         {At(key::Down, 0), At(key::Right, 20), At(key::Down, 40), At(key::Down, 41)}},
        {"the wheel and the middle button in between: the wheel scrolls, the hold goes on",
         "press 0 11 wheel 0 11 down click 0 11 middle wait 40",
         {At(key::Down, 0), At(key::WheelScrolled, 0), At(key::Down, 40)}},
        {"motion reports of the same cell",
         "press 0 11 move 0 11 wait 40",
         {At(key::Down, 0), At(key::Down, 40)}},
        {"track below the thumb",
         "press 0 6 wait 41",
         {At(key::PgDn, 0), At(key::PgDn, 40), At(key::PgDn, 41)}},
        {"moving within the track, past the thumb",
         "press 0 6 wait 20 move 0 9 move 0 2 wait 21",
         {At(key::PgDn, 0), At(key::PgDn, 40), At(key::PgDn, 41)}},
        {"leaving the track's column", "press 0 6 move 1 6 move 0 6 wait 50", {At(key::PgDn, 0)}},
        {"onto an arrow", "press 0 6 move 0 11 wait 50", {At(key::PgDn, 0)}},
        {"the thumb: a key only when dragged off its row",
         "press 0 2 wait 50 move 0 4 move 0 2",
         {At(key::ThumbDragged, 50)}},
        {"the other pane's scroll column", "press 0 20 wait 50 release", {At(key::Space, 0)}},
        {"the right button", "press 0 11 right wait 50 release", {}},
    };
    for (const auto& c : cases) {
        auto session = OpenSession(files.a, files.b);
        EXPECT_EQ(ReadKeysOver(*session, c.script), c.keys) << c.what;
    }
}

TEST(MouseHold, AHoldOnTheTrackAboveTheThumbRepeatsPgUp) {
    Files files;
    auto session = OpenSession(files.a, files.b);
    ASSERT_TRUE(session->Press(key::CtrlEnd));
    ASSERT_EQ(session->state().view.pane[kUpperPane].ThumbRow, 10);
    EXPECT_EQ(ReadKeysOver(*session, "press 0 5 wait 40"),
              (std::vector<TimedKey>{At(key::PgUp, 0), At(key::PgUp, 40)}));
}

// The repeat timing runs on a clock that does not start again at midnight.
TEST(MouseHold, AHoldAcrossMidnightRepeats) {
    Files files;
    HeadlessConfig config;
    config.args = {"zrv", files.a, files.b};
    config.clock_centiseconds = 24 * 360000 - 20;
    auto session = StartHeadlessSession(config);
    ASSERT_FALSE(session->ended);
    EXPECT_EQ(ReadKeysOver(*session, "press 0 11 wait 41 release"),
              (std::vector<TimedKey>{At(key::Down, 0), At(key::Down, 40), At(key::Down, 41)}));
}

TEST(MouseHold, ReportsAreDroppedWhileTheMouseIsBusyOrAbsent) {
    Files files;
    for (const bool busy : {true, false}) {
        auto session = OpenSession(files.a, files.b);
        (busy ? session->state().MouseBusy : session->state().MouseAbsent) = true;
        EXPECT_EQ(ReadKeysOver(*session, "click 3 24 click 28 3 press 0 11 wait 50 release F1"),
                  (std::vector<TimedKey>{At(key::F1, 50)}))
            << busy;
    }
}

// A report of motion with no button held says the button is up, whatever report was missed.
TEST(MouseHold, MotionWithNoButtonHeldEndsAHold) {
    Files files;
    auto session = OpenSession(files.a, files.b);
    ProgramState& state = session->state();
    ASSERT_EQ(KeyOfMouseReport(state, MouseReport{MouseButton::Left, MouseAction::Press, 0, 6}),
              key::PgDn);
    ASSERT_TRUE(AnyHold(state));
    EXPECT_EQ(KeyOfMouseReport(state, MouseReport{MouseButton::None, MouseAction::Motion, 0, 7}),
              key::None);
    EXPECT_FALSE(AnyHold(state));
}

// The panes after the keys (and F10).
struct PaneTops {
    int64_t upper;
    int64_t lower;
    bool operator==(const PaneTops&) const = default;
};

PaneTops TopsAfter(const Files& files, const std::string& script) {
    const HeadlessResult result = RunScript(files.a, files.b, script + " F10");
    EXPECT_EQ(result.exit_code, 0) << script;
    return PaneTops{result.state->view.pane[kUpperPane].TopOffset,
                    result.state->view.pane[kLowerPane].TopOffset};
}

TEST(MouseHold, HeldArrowsAndTrackMoveThePanes) {
    Files files;
    // Seven Downs: at once, then at 0.40 s to 0.45 s; the cursor moves down both panes.
    const HeadlessResult held =
        RunScript(files.a, files.b, "press 0 11 @first wait 45 release F10");
    ASSERT_EQ(held.exit_code, 0);
    EXPECT_EQ(OffsetUnderCursor(*held.state, kUpperPane), 7 * 16);
    EXPECT_EQ(OffsetUnderCursor(*held.state, kLowerPane), 7 * 16);
    // The first step shows before anything else happens.
    EXPECT_EQ(RowText(held.screen_at("first"), 0).substr(58, 8), "00000010");

    EXPECT_EQ(TopsAfter(files, "press 0 6 wait 41 release"), (PaneTops{3 * 176, 3 * 176}));
    // A box that opens ends the hold: no more steps, in the box or after it.
    const HeadlessResult boxed =
        RunScript(files.a, files.b, "press 0 11 F1 wait 100 Esc wait 100 release F10");
    ASSERT_EQ(boxed.exit_code, 0);
    EXPECT_EQ(OffsetUnderCursor(*boxed.state, kUpperPane), 16);
}

TEST(MouseHold, DraggingTheThumbMovesTheViewByThumbStepARow) {
    Files files;
    const struct {
        const char* what;
        const char* script;
        PaneTops tops;
    } cases[] = {
        {"three rows down", "press 0 2 move 0 3 move 0 5 release", {3000, 3000}},
        {"and back up", "press 0 2 move 0 6 move 0 4 release", {2000, 2000}},
        {"to the end of the track", "press 0 2 move 0 10 release", {8000, 8000}},
        {"sync off: the active pane alone", "Enter press 0 2 move 0 5 release", {3000, 0}},
        {"the lower pane: both by its step", "Space press 0 14 move 0 16 release", {4000, 4000}},
        {"out of the column and back",
         "press 0 2 move 0 4 move 1 4 move 1 8 move 0 8 release",
         {2000, 2000}},
        {"the right button", "press 0 2 right move 0 5 release", {0, 0}},
        {"after the release", "press 0 2 release move 0 5", {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(TopsAfter(files, c.script), c.tops) << c.what;

    const HeadlessResult dragged =
        RunScript(files.a, files.b, "press 0 2 move 0 5 @dragged release F10");
    ASSERT_EQ(dragged.exit_code, 0);
    EXPECT_EQ(CharAt(dragged.screen_at("dragged"), 0, 5), 254);  // the thumb, under the pointer
    EXPECT_EQ(RowText(dragged.screen_at("dragged"), 1).substr(2, 9), "00000BB8:");
}

// On 50 rows the thumb travels 20 rows; one row of it is a twentieth of the file.
TEST(MouseHold, TheThumbFollowsThePointerOnATallScreen) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(16 * 23 + 20 * 1000));
    const std::string b = dir.Write("b", CountingBytes(16 * 23 + 20 * 1000));
    const HeadlessResult result = RunScript(a, b, "press 0 2 move 0 7 release F10", 50);
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.state->view.pane[kUpperPane].ThumbStep, 1000);
    EXPECT_EQ(result.state->view.pane[kUpperPane].TopOffset, 5000);
    EXPECT_EQ(result.state->view.pane[kUpperPane].ThumbRow, 7);
}

TEST(MouseHold, AFileThatFitsItsPageHasNoViewToDrag) {
    ScratchFolder dir;
    const std::string small = dir.Write("small", CountingBytes(100));
    const std::string large = dir.Write("large", CountingBytes(16176));
    // The lower pane at its end, the upper one's thumb on row 2.
    const HeadlessResult result =
        RunScript(small, large, "C-End press 0 2 move 0 6 move 0 9 release F10");
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.state->view.pane[kUpperPane].TopOffset, 0);
    EXPECT_EQ(result.state->view.pane[kLowerPane].TopOffset, 16000);
}

// A release that comes while a search runs still ends the hold it belongs to.
TEST(MouseHold, AReleaseDuringASearchEndsTheHold) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 3000, 700);
    const HeadlessResult result = RunScript(a, b, "press 0 11 + !release wait 100 F10");
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_EQ(OffsetUnderCursor(*result.state, kUpperPane), 700);
}

}  // namespace
