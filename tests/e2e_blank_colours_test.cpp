// The blanks between the hex pairs on a real terminal take the colours of the byte on their
// left, also after a page whose bytes all differed was followed by one whose bytes are equal:
// a blank whose cell stayed the same is drawn again when those colours change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

constexpr int kYellow = 11;     // a difference
constexpr int kLightCyan = 14;  // an equal byte

TEST(EndToEnd, BlanksBetweenHexPairsFollowTheColoursOfTheirByte) {
    ScratchFolder dir;
    // The first page (176 bytes on 25 rows) differs everywhere, the second is equal.
    const std::vector<uint8_t> a = SeededBytes(1000, 3);
    std::vector<uint8_t> b = a;
    for (size_t i = 0; i < 176; ++i) b[i] ^= 0xFF;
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
        return text(24).rfind("1Help", 0) == 0 && rows[1][13].fg == kYellow &&
               text(0).find("00000000") != std::string::npos;
    })) << tmux.Capture();
    EXPECT_EQ(rows[2][15].fg, kYellow);  // row 1 holds the cursor, which has colours of its own

    tmux.SendKeys({"PgDn"});
    // The second page, down to the percent field written after the lines.
    ASSERT_TRUE(shown([&] {
        return text(1).find("000000B0:") != std::string::npos &&
               text(11).find("00000150:") != std::string::npos &&
               text(0).find("000000B0") != std::string::npos && rows[11][13].fg == kLightCyan;
    })) << tmux.Capture();
    for (int row : {2, 6, 11, 14, 23}) {
        for (int col = 15; col <= 57; col += 3) {
            EXPECT_EQ(rows[static_cast<size_t>(row)][static_cast<size_t>(col)].fg, kLightCyan)
                << row << " " << col;
        }
    }
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil(
        [&] { return tmux.Capture().find("zrv exit") != std::string::npos; }));
}

}  // namespace
