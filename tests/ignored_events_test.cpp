// Events the program does not act on: the middle button, motion with no button held, the wheel
// over the key bar or with a box open, and clicks on cells that mean nothing there are dropped,
// while browsing, inside a box and during a long search (size changes, which lay the screen out
// again: resize_test.cpp; the wheel over a pane: mouse_wheel_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "view/file_window.h"

namespace {

// Meaningless everywhere: wheel turns over the key bar, middle-button clicks and drags, motion
// with no button, and pauses.
constexpr const char* kEvents =
    "wheel 2 24 up click 2 24 middle press 0 5 middle move 0 9 move 1 9 release "
    "move 30 8 wait 150 wheel 79 24 down click 79 24 middle wait 60";
// With a box open the wheel does nothing over the panes either.
constexpr const char* kWheelOverPanes = "wheel 13 1 up wheel 40 14 down wheel 30 12 up ";

TEST(IgnoredEvents, EventsWithoutMeaningLeaveEveryPlaceAsItWas) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 2000, 700, 0x20);
    const struct {
        const char* where;
        const char* before;  // keys to the place
        const char* clicks;  // clicks on cells that mean nothing in that place
        const char* after;   // keys that leave it and quit
        Modal modal;
    } cases[] = {
        // The gap after a hex pair, between the hex and the characters, row 0 outside ">sync<",
        // the lower title row, the key bar's F6 and F8, the right button off the key bar and on
        // a field without a shifted key.
        {"browsing", "PgDn Right Enter",
         "click 15 1 click 61 3 click 20 0 click 30 12 click 43 24 click 59 24 click 30 5 right "
         "click 10 24 right",
         "F10", Modal::Browsing},
        {"help", "F1", kWheelOverPanes, "Esc F10", Modal::Help},
        // The field being edited (the character field, after Tab), the box's frame.
        {"search box", "F7 =41 Tab", "wheel 13 1 up click 10 12 click 4 8 click 70 10", "Esc F10",
         Modal::Search},
        // Beside the OK button, the text of the message.
        {"message", "F7 Enter", "wheel 40 14 down click 36 10 click 41 10 click 30 9", "Enter F10",
         Modal::Message},
    };
    for (const auto& c : cases) {
        const std::string script =
            std::string(c.before) + " @before " + kEvents + " " + c.clicks + " @after " + c.after;
        const HeadlessResult with = RunScript(a, b, script);
        const HeadlessResult without =
            RunScript(a, b, std::string(c.before) + " @before @after " + c.after);
        EXPECT_EQ(with.exit_code, 0) << c.where;
        EXPECT_EQ(with.keys_used, ScriptSteps(script).size()) << c.where;
        EXPECT_EQ(with.modal_at("before"), c.modal) << c.where;
        EXPECT_EQ(with.modal_at("after"), c.modal) << c.where;
        EXPECT_EQ(with.screen_at("after"), with.screen_at("before")) << c.where;
        EXPECT_EQ(with.screen_at("after"), without.screen_at("after")) << c.where;
        for (PaneId p : {kUpperPane, kLowerPane}) {
            EXPECT_EQ(OffsetUnderCursor(*with.state, p), OffsetUnderCursor(*without.state, p))
                << c.where;
        }
        EXPECT_EQ(with.state->SyncMode, without.state->SyncMode) << c.where;
        EXPECT_EQ(with.state->ActivePane, without.state->ActivePane) << c.where;
    }
}

TEST(IgnoredEvents, MouseReportsTypedDuringASearchAreDroppedAndEscStillStopsIt) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 3000, 2000);
    const HeadlessResult stopped =
        RunScript(a, b, "Right + !click 5 5 !resize 30 !move 6 6 !Esc @after F10");
    ASSERT_EQ(stopped.exit_code, 0);
    EXPECT_EQ(OffsetUnderCursor(*stopped.state, kUpperPane), 1);
    EXPECT_EQ(stopped.modal_at("after"), Modal::Browsing);
    const HeadlessResult found = RunScript(a, b, "Right + !click 5 5 !resize 30 @after F10");
    ASSERT_EQ(found.exit_code, 0);
    EXPECT_EQ(OffsetUnderCursor(*found.state, kUpperPane), 2000);
    EXPECT_EQ(found.modal_at("after"), Modal::Browsing);
}

}  // namespace
