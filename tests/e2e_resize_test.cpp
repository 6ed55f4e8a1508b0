// Size changes on a real terminal (tmux): the layout follows the window between 25, 50 and 24
// rows with the views kept, a box comes back at its new place with its text, and a window below
// 80 x 20 shows only the notice until it is large enough again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

std::string Row(TmuxSession& tmux, int row) {
    const std::vector<CapturedRow> rows = tmux.CaptureRows();
    return static_cast<int>(rows.size()) > row ? CapturedText(rows[row]) : "";
}

bool RowHas(TmuxSession& tmux, int row, const std::string& text) {
    return Row(tmux, row).find(text) != std::string::npos;
}

TEST(EndToEndResize, TheLayoutFollowsTheWindowWithViewsAndBoxesKept) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(5000));
    TmuxSession tmux(80, 25, ZrvThenReportExit(a, a));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowHas(tmux, 24, "1Help"); }));
    tmux.SendKeys({"PageDown", "PageDown", "PageDown", "Down", "Down", "Right"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowHas(tmux, 0, "00000231"); }))
        << tmux.Capture();

    // 50 rows: pages of 23 lines from the same first line; the cursor on the same byte.
    tmux.Resize(80, 50);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowHas(tmux, 49, "1Help") && RowHas(tmux, 24, "00000231") &&
               RowHas(tmux, 23, "\u25BC 00000370:") && RowHas(tmux, 1, "\u25B2 00000210:") &&
               RowHas(tmux, 0, "00000231");
    })) << tmux.Capture();

    // 24 rows with the search box open: the box at its place for the new middle row (11), the
    // cursor after the last pair (the cursor moves last, after the whole screen).
    tmux.SendKeys({"F7"});
    tmux.SendText("4142");
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowHas(tmux, 22, "41 42"); }))
        << tmux.Capture();
    tmux.Resize(80, 24);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowHas(tmux, 7, "Search a.bin for") && RowHas(tmux, 9, "41 42") &&
               RowHas(tmux, 11, "AB") && RowHas(tmux, 23, "1       2") &&
               RowHas(tmux, 1, "\u25B2 00000210:") &&
               tmux.Display("#{cursor_x} #{cursor_y}") == "14 9";
    })) << tmux.Capture()
        << tmux.Display("#{cursor_x} #{cursor_y}");

    // Too small: only the notice, centred on the middle row; then the box again with its text,
    // and typing goes on in it.
    tmux.Resize(60, 24);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return Row(tmux, 11).rfind("              Make the window at least 80 x 20", 0) == 0 &&
               !RowHas(tmux, 7, "Search");
    })) << tmux.Capture();
    tmux.Resize(80, 25);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowHas(tmux, 8, "Search a.bin for") && RowHas(tmux, 10, "41 42");
    })) << tmux.Capture();
    tmux.SendText("43");
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowHas(tmux, 12, "ABC"); })) << tmux.Capture();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowHas(tmux, 24, "1Help") && RowHas(tmux, 1, "\u25B2 00000210:");
    })) << tmux.Capture();
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return tmux.Capture().find("zrv exit 0") != std::string::npos;
    })) << tmux.Capture();
}

}  // namespace
