// Events the program does not act on yet: mouse reports are dropped, while browsing, inside a
// box and during a long search (size changes: resize_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "view/file_window.h"

namespace {

// Mouse reports over the panes, the scroll bar, the key bar and a box, and pauses.
constexpr const char* kEvents =
    "click 13 1 click 40 14 right press 0 5 move 0 9 move 1 9 release click 2 24 "
    "wait 150 click 79 24 press 30 8 wait 60 move 31 8 release";

TEST(IgnoredEvents, MouseReportsLeaveEveryPlaceAsItWas) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 2000, 700, 0x20);
    const struct {
        const char* where;
        const char* before;  // keys to the place
        const char* after;   // keys that leave it and quit
        Modal modal;
    } cases[] = {
        {"browsing", "PgDn Right Enter", "F10", Modal::Browsing},
        {"help", "F1", "Esc F10", Modal::Help},
        {"search box", "F7 =41 Tab", "Esc F10", Modal::Search},
        {"message", "F7 Enter", "Enter F10", Modal::Message},
    };
    for (const auto& c : cases) {
        const std::string script =
            std::string(c.before) + " @before " + kEvents + " @after " + c.after;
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
