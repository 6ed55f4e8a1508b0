// The wheel over a pane scrolls its view as three presses of Ctrl-Up or Ctrl-Down would: the
// active pane stays active, with sync on both panes move, with sync off only the pane under the
// pointer; over the key bar or with a box open it does nothing.
#include <gtest/gtest.h>

#include <string>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "view/file_window.h"

namespace {

// On 25 rows: the upper pane is rows 0-11 (title on 0), the lower 12-23, the key bar row 24.
// The files are 4,000 and 3,000 bytes: their last pages start at 3,824 and 2,824.
struct Files {
    ScratchFolder dir;
    std::string a = dir.Write("a.bin", CountingBytes(4000));
    std::string b = dir.Write("b.bin", CountingBytes(3000, 7));
};

TEST(MouseWheel, ATurnOverAPaneMovesTheViewsAsThreeCtrlArrowsWould) {
    Files files;
    const struct {
        const char* what;
        const char* wheel;  // keys with the wheel's turns
        const char* keys;   // the same by keys; nullptr where no keys give it from here
        PaneId active;
        int64_t upper_top;
        int64_t lower_top;
    } cases[] = {
        {"down over the upper data", "wheel 40 5 down", "C-Down C-Down C-Down", kUpperPane, 48, 48},
        {"down over the upper title", "wheel 3 0 down", "C-Down C-Down C-Down", kUpperPane, 48, 48},
        {"down over the lower data", "wheel 70 20 down", "C-Down C-Down C-Down", kUpperPane, 48,
         48},
        {"down over the lower title", "wheel 60 12 down", "C-Down C-Down C-Down", kUpperPane, 48,
         48},
        {"two turns", "wheel 40 5 down wheel 40 17 down",
         "C-Down C-Down C-Down C-Down C-Down C-Down", kUpperPane, 96, 96},
        {"down, then up once", "wheel 40 5 down wheel 40 5 up",
         "C-Down C-Down C-Down C-Up C-Up C-Up", kUpperPane, 0, 0},
        {"up at the start", "wheel 40 5 up", "", kUpperPane, 0, 0},
        {"the lower pane active", "Tab wheel 40 5 down", "Tab C-Down C-Down C-Down", kLowerPane, 48,
         48},
        {"down at the end", "C-End wheel 40 5 down", "C-End", kUpperPane, 3824, 2824},
        {"up from the end", "C-End wheel 40 20 up", "C-End C-Up C-Up C-Up", kUpperPane, 3776, 2776},
        {"down one line before the end", "C-End C-Up wheel 40 5 down",
         "C-End C-Up C-Down C-Down C-Down", kUpperPane, 3824, 2824},
        {"sync off, over the active pane", "Enter wheel 40 5 down", "Enter C-Down C-Down C-Down",
         kUpperPane, 48, 0},
        {"sync off, over the other pane", "Enter wheel 40 15 down", nullptr, kUpperPane, 0, 48},
        {"sync off, the other pane at its end", "C-End Enter wheel 40 15 down", "C-End Enter",
         kUpperPane, 3824, 2824},
        {"over the key bar", "wheel 40 24 down wheel 3 24 up", "", kUpperPane, 0, 0},
        {"with the help open", "F1 wheel 40 5 down Esc", "F1 Esc", kUpperPane, 0, 0},
        {"with the go-to box open", "F5 wheel 40 15 down Esc", "F5 Esc", kUpperPane, 0, 0},
    };
    for (const auto& c : cases) {
        const HeadlessResult result =
            RunScript(files.a, files.b, std::string(c.wheel) + " @done F10");
        ASSERT_EQ(result.exit_code, 0) << c.what;
        EXPECT_EQ(result.state->ActivePane, c.active) << c.what;
        EXPECT_EQ(result.state->view.pane[kUpperPane].TopOffset, c.upper_top) << c.what;
        EXPECT_EQ(result.state->view.pane[kLowerPane].TopOffset, c.lower_top) << c.what;
        if (c.keys == nullptr) continue;
        const HeadlessResult by_keys =
            RunScript(files.a, files.b, std::string(c.keys) + " @done F10");
        ASSERT_EQ(by_keys.exit_code, 0) << c.what;
        EXPECT_EQ(result.screen_at("done"), by_keys.screen_at("done")) << c.what;
        for (PaneId p : {kUpperPane, kLowerPane}) {
            EXPECT_EQ(OffsetUnderCursor(*result.state, p), OffsetUnderCursor(*by_keys.state, p))
                << c.what;
        }
    }
}

// On 26 rows the row between the lower pane and the key bar belongs to no pane.
TEST(MouseWheel, TheRowBelowThePanesIsNoPane) {
    Files files;
    const HeadlessResult spare = RunScript(files.a, files.b, "wheel 40 24 down F10", 26);
    const HeadlessResult last_data = RunScript(files.a, files.b, "wheel 40 23 down F10", 26);
    ASSERT_EQ(spare.exit_code, 0);
    ASSERT_EQ(last_data.exit_code, 0);
    EXPECT_EQ(spare.state->view.pane[kLowerPane].TopOffset, 0);
    EXPECT_EQ(last_data.state->view.pane[kLowerPane].TopOffset, 48);
}

// With sync off the wheel scrolls the pane under the pointer, not the active one: the screen is
// the one the other pane's own keys give once it is made active and the cursor taken back.
TEST(MouseWheel, WithSyncOffTheOtherPaneScrollsAndTheActiveCursorStaysLit) {
    Files files;
    const HeadlessResult wheel =
        RunScript(files.a, files.b, "Enter Down wheel 40 15 down wheel 40 15 down @done F10");
    const HeadlessResult keys = RunScript(
        files.a, files.b, "Enter Down Tab C-Down C-Down C-Down C-Down C-Down C-Down Tab @done F10");
    ASSERT_EQ(wheel.exit_code, 0);
    ASSERT_EQ(keys.exit_code, 0);
    EXPECT_EQ(wheel.state->view.pane[kLowerPane].TopOffset, 96);
    EXPECT_EQ(wheel.state->view.pane[kUpperPane].TopOffset, 0);
    EXPECT_EQ(wheel.state->ActivePane, kUpperPane);
    EXPECT_EQ(wheel.screen_at("done"), keys.screen_at("done"));
    EXPECT_EQ(OffsetUnderCursor(*wheel.state, kUpperPane), 16);
}

// During a search run, the report and the difference map's count a turn is dropped with the
// clicks: it neither stops the run nor scrolls when the run is over.
TEST(MouseWheel, ATurnDuringALongRunIsDropped) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 3000, 2000);
    const std::string out = dir.Path("report.txt");
    const struct {
        const char* what;
        std::string with;     // the run with turns typed ahead of it
        std::string without;  // the same run without them
    } cases[] = {
        {"search", "Right + !wheel 40 5 down !wheel 40 15 up @after F10", "Right + @after F10"},
        {"report", "F2 =" + out + " Enter !wheel 40 5 down !wheel 40 15 down @after F10",
         "F2 =" + out + " Enter @after F10"},
        {"map count", "F8 !wheel 40 5 down !wheel 40 15 down Esc @after F10", "F8 Esc @after F10"},
    };
    for (const auto& c : cases) {
        const HeadlessResult with = RunScript(a, b, c.with);
        const HeadlessResult without = RunScript(a, b, c.without);
        ASSERT_EQ(with.exit_code, 0) << c.what;
        ASSERT_EQ(without.exit_code, 0) << c.what;
        EXPECT_EQ(with.keys_used, ScriptSteps(c.with).size()) << c.what;
        EXPECT_EQ(with.modal_at("after"), Modal::Browsing) << c.what;
        EXPECT_EQ(with.screen_at("after"), without.screen_at("after")) << c.what;
        for (PaneId p : {kUpperPane, kLowerPane}) {
            EXPECT_EQ(with.state->view.pane[p].TopOffset, without.state->view.pane[p].TopOffset)
                << c.what;
        }
    }
}

}  // namespace
