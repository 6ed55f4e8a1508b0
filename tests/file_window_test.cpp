// File windows, clamping, the scroll-bar thumb and MovePaneTo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/session.h"
#include "view/file_window.h"

namespace {

constexpr PaneId kUpper = kUpperPane;

TEST(FileWindow, WindowIsReReadOnlyWhenThePageLeavesIt) {
    ScratchFolder dir;
    const auto bytes = CountingBytes(100000, 7);
    auto session = OpenSession(dir.Write("a", bytes), dir.Write("b", "x"));
    ProgramState& s = session->state();
    PaneState& pane = s.view.pane[kUpper];
    struct Step {
        int64_t top;
        int64_t base;
    };
    for (const Step& step : {Step{50000, 34000}, Step{60000, 34000}, Step{65900, 49900},
                             Step{0, 0}}) {
        pane.TopOffset = step.top;
        LoadAndDrawPane(s, kUpper);
        EXPECT_EQ(pane.WindowBase, step.base) << "top " << step.top;
        // The first data line shows the file's bytes at TopOffset.
        const uint8_t expected = bytes[static_cast<size_t>(step.top)];
        EXPECT_EQ(CharAt(s.screen, CharCol(0), 1), expected);
    }
}

TEST(FileWindow, TopOffsetIsClampedToTheFile) {
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("a", CountingBytes(1000)), dir.Write("b", CountingBytes(100)));
    ProgramState& s = session->state();
    struct Case {
        PaneId pane;
        int64_t asked;
        int64_t shown;
    };
    for (const Case& c : {Case{kUpper, -5, 0}, Case{kUpper, 900, 824}, Case{kUpper, 500, 500},
                          Case{kLowerPane, 50, 0}}) {
        s.view.pane[c.pane].TopOffset = c.asked;
        LoadAndDrawPane(s, c.pane);
        EXPECT_EQ(s.view.pane[c.pane].TopOffset, c.shown) << c.asked;
    }
}

TEST(FileWindow, ThumbRowsAndThumbSteps) {
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("a", CountingBytes(1000)), dir.Write("b", CountingBytes(177)));
    ProgramState& s = session->state();
    EXPECT_EQ(s.view.pane[kUpper].ThumbStep, 103);
    EXPECT_EQ(s.view.pane[kLowerPane].ThumbStep, 0);  // (177 - 176) / 8 rounds to 0
    struct Case {
        PaneId pane;
        int64_t top;
        int row;
    };
    for (const Case& c : {Case{kUpper, 0, 2}, Case{kUpper, 412, 6}, Case{kUpper, 824, 10},
                          Case{kLowerPane, 0, 14}, Case{kLowerPane, 1, 22}}) {
        s.view.pane[c.pane].TopOffset = c.top;
        LoadAndDrawPane(s, c.pane);
        EXPECT_EQ(s.view.pane[c.pane].ThumbRow, c.row) << c.top;
        EXPECT_EQ(CharAt(s.screen, 0, c.row), 254);
        // Exactly one thumb in the pane's track.
        int thumbs = 0;
        for (int row = s.geo.FirstRow[c.pane]; row <= s.geo.LastRow[c.pane]; ++row) {
            thumbs += CharAt(s.screen, 0, row) == 254;
        }
        EXPECT_EQ(thumbs, 1);
    }
}

TEST(FileWindow, OneByteFileKeepsTheThumbAtTheTopAndNegativeThumbStep) {
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("a", "Z"), dir.Write("b", "Z"));
    ProgramState& s = session->state();
    EXPECT_EQ(s.view.pane[kUpper].ThumbRow, 2);
    EXPECT_EQ(s.view.pane[kUpper].ThumbStep, -22);  // (1 - 176) / 8 = -21.875
}

TEST(FileWindow, MovePaneToShowsTheTargetAtTheTopOrOnTheLastPage) {
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("a", CountingBytes(1000)), dir.Write("b", CountingBytes(1000)));
    ProgramState& s = session->state();
    struct Case {
        int64_t target;
        int64_t top;
        int64_t under_cursor;
    };
    for (const Case& c : {Case{300, 300, 300}, Case{900, 824, 900}, Case{5000, 824, 999},
                          Case{0, 0, 0}}) {
        s.view.pane[kUpper].TargetOffset = c.target;
        MovePaneTo(s, kUpper);
        EXPECT_EQ(s.view.pane[kUpper].TopOffset, c.top) << c.target;
        EXPECT_EQ(OffsetUnderCursor(s, kUpper), c.under_cursor) << c.target;
    }
}

TEST(FileWindow, ShrunkFileShowsWhatTheLastReadGaveAndNothingElse) {
    ScratchFolder dir;
    const std::string name = dir.Write("a", CountingBytes(100000, 1));
    auto session = OpenSession(name, dir.Write("b", "x"));
    ProgramState& s = session->state();
    ASSERT_EQ(::truncate(name.c_str(), 40000), 0);
    s.view.pane[kUpper].TopOffset = 60000;  // leaves the window: re-read from 44,000
    LoadAndDrawPane(s, kUpper);
    EXPECT_EQ(s.view.pane[kUpper].WindowFill, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CharAt(s.screen, HexCol(i), 1), ' ');
    // Back near the start the bytes that still exist are shown.
    s.view.pane[kUpper].TopOffset = 39990;
    LoadAndDrawPane(s, kUpper);
    EXPECT_EQ(CharAt(s.screen, CharCol(0), 1), static_cast<uint8_t>(1 + 39990));
    EXPECT_EQ(CharAt(s.screen, HexCol(10), 1), ' ');  // offset 40,000 is gone
}

TEST(FileWindow, FailedReReadIsFatal) {
    ScratchFolder dir;
    HeadlessConfig config;
    config.args = {"zrv", dir.Write("a", CountingBytes(100000)), dir.Write("b", "x")};
    config.keys = Keys({key::CtrlEnd, key::Enter, key::F10});
    // Reads far into a file fail; start-up reads only from offset 0.
    config.adjust_file_ops = [](FileOps& ops) {
        auto real_read = ops.read;
        ops.read = [real_read](int fd, void* buffer, size_t count) -> ssize_t {
            if (::lseek(fd, 0, SEEK_CUR) >= 10000) {
                errno = EIO;
                return -1;
            }
            return real_read(fd, buffer, count);
        };
    };
    const HeadlessResult result = RunHeadless(std::move(config));
    EXPECT_EQ(result.exit_code, 3);
}

}  // namespace
