// A long difference step on a real terminal: the "Searching the file" box is seen while the run
// works, and an Esc stops it with the panes as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

// Whether the text stands on one of the screen's rows (colours left out).
bool Shows(TmuxSession& tmux, const std::string& text) {
    for (const CapturedRow& row : tmux.CaptureRows()) {
        if (CapturedText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(EndToEnd, SearchingBoxIsSeenAndEscStopsTheRun) {
    ScratchFolder dir;
    // Two sparse files of 64 GiB that differ only in their last byte. Each holds a block of
    // written zeros every 4 MiB, the second file's halfway between the first file's, so that
    // no stretch of more than 2 MiB is a hole in both: the run reads half of the files, which
    // takes seconds, and is still working when the Esc arrives.
    constexpr int64_t kSize = int64_t{64} << 30;
    constexpr int64_t kEvery = int64_t{4} << 20;
    std::vector<std::pair<int64_t, uint8_t>> blocks_a, blocks_b;
    for (int64_t at = 0; at < kSize; at += kEvery) {
        blocks_a.emplace_back(at, 0);
        blocks_b.emplace_back(at + kEvery / 2, 0);
    }
    blocks_b.emplace_back(kSize - 1, 1);
    const std::string a = dir.Sparse("a.bin", kSize, blocks_a);
    const std::string b = dir.Sparse("b.bin", kSize, blocks_b);
    TmuxSession tmux(80, 25, ZrvThenReportExit(a, b));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "1Help"); })) << tmux.Capture();

    tmux.SendKeys({"+"});
    ASSERT_TRUE(TmuxSession::WaitUntil(
        [&] { return Shows(tmux, "Searching the file") && Shows(tmux, "a.bin"); },
        std::chrono::seconds(5)))
        << tmux.Capture();
    tmux.SendKeys({"Escape"});
    // How soon the Esc is noticed is a figure of bench/beyond_figures.sh, not a check here.
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return !Shows(tmux, "Searching the file"); },
                                       std::chrono::seconds(5)));
    // The panes come back in more than one write: the checks read the screen once the key bar
    // and the title with the cursor's offset (still 0) are drawn again.
    std::vector<CapturedRow> rows;
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        rows = tmux.CaptureRows();
        return rows.size() == 25u && CapturedText(rows[24]).rfind("1Help", 0) == 0 &&
               CapturedText(rows[0]).find("000000000") != std::string::npos;
    })) << tmux.Capture();
    EXPECT_EQ(CapturedText(rows[0]).find("Target not found"), std::string::npos);

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); }));
    EXPECT_TRUE(Shows(tmux, "zrv exit 0"));
}

}  // namespace
