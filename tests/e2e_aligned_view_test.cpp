// The aligned view on a real terminal: Shift-F6 on a pair with an insertion shows the gaps
// opposite the inserted bytes in their own colours, and Shift-F6 again gives the positional
// view back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

// ANSI colour numbers of the colour scheme as a 256-colour terminal shows it.
constexpr int kBlue = 4;
constexpr int kLightGrey = 7;   // a gap's "--"
constexpr int kYellow = 11;     // a difference
constexpr int kLightCyan = 14;  // an equal byte

int HexColumn(int i) { return 13 + 3 * i; }

TEST(EndToEnd, ShiftF6ShowsGapsOppositeAnInsertionAndShiftF6GoesBack) {
    ScratchFolder dir;
    const std::vector<uint8_t> a = SeededBytes(300, 7);
    std::vector<uint8_t> b = a;
    b.insert(b.begin() + 40, {1, 2, 3, 4, 5});
    const std::string first = dir.Write("a.bin", a);
    const std::string second = dir.Write("b.bin", b);
    TmuxSession tmux(80, 25, ZrvThenReportExit(first, second));
    ASSERT_TRUE(tmux.started());
    std::vector<CapturedRow> rows;
    const auto shown = [&](const std::function<bool()>& holds) {
        return TmuxSession::WaitUntil([&] {
            rows = tmux.CaptureRows();
            return rows.size() == 25u && holds();
        });
    };
    const auto text = [&](int row) { return CapturedText(rows[static_cast<size_t>(row)]); };
    ASSERT_TRUE(shown([&] {
        return text(24).rfind("1Help", 0) == 0 && text(0).find("00000000") != std::string::npos;
    })) << tmux.Capture();

    tmux.SendKeys({"S-F6"});
    // The whole aligned page: the gaps on the upper pane's third line, the upper addresses five
    // bytes behind from the fourth line on, and the title's percent field (written last but for
    // the cursor).
    ASSERT_TRUE(shown([&] {
        return text(3).find("70 -- -- -- -- -- FB") != std::string::npos &&
               text(4).find("0000002B:") != std::string::npos &&
               text(11).find("0000009B:") != std::string::npos &&
               text(15).find("01 02 03 04 05") != std::string::npos &&
               text(0).find("00000000  >sync<    0%") != std::string::npos;
    })) << tmux.Capture();
    for (int i = 8; i <= 12; ++i) {
        const CapturedCell& gap = rows[3][static_cast<size_t>(HexColumn(i))];
        EXPECT_EQ(gap.fg, kLightGrey) << i;
        EXPECT_EQ(gap.bg, kBlue) << i;
        const CapturedCell& inserted = rows[15][static_cast<size_t>(HexColumn(i))];
        EXPECT_EQ(inserted.fg, kYellow) << i;
        EXPECT_EQ(inserted.bg, kBlue) << i;
    }
    EXPECT_EQ(rows[16][static_cast<size_t>(HexColumn(3))].fg, kLightCyan);
    EXPECT_EQ(rows[4][static_cast<size_t>(HexColumn(3))].fg, kLightCyan);

    tmux.SendKeys({"S-F6"});
    ASSERT_TRUE(shown([&] {
        return text(3).find("--") == std::string::npos &&
               text(4).find("00000030:") != std::string::npos &&
               text(11).find("000000A0:") != std::string::npos;
    })) << tmux.Capture();

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil(
        [&] { return tmux.Capture().find("zrv exit") != std::string::npos; }));
    EXPECT_NE(tmux.Capture().find("zrv exit 0"), std::string::npos);
}

}  // namespace
