// Browsing on a real terminal: zrv inside tmux pages through two files, and the marked cells
// come back with their characters and colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

// ANSI numbers of the PC colours the scheme uses.
constexpr int kBlue = 4, kCyan = 6, kBlack = 0, kBrightCyan = 14, kBrightYellow = 11;

// The shell runs zrv, then reports its exit status and stays (tmux gives a dead pane's status
// only now and then, so the shell reports it).
std::string Zrv(const std::string& a, const std::string& b) {
    return ShellQuote(ZRV_BINARY) + " " + ShellQuote(a) + " " + ShellQuote(b) +
           "; echo \"zrv exit $?\"; exec sleep 600";
}

// The characters of cells first..last of a captured row.
std::string Cells(const CapturedRow& row, int first, int last) {
    std::string text;
    for (int col = first; col <= last && col < static_cast<int>(row.size()); ++col) {
        text += row[col].ch;
    }
    return text;
}

bool RowStartsWith(TmuxSession& tmux, int row, const std::string& text) {
    const auto rows = tmux.CaptureRows();
    return static_cast<int>(rows.size()) > row && CapturedText(rows[row]).rfind(text, 0) == 0;
}

TEST(EndToEnd, PagingShowsTheBytesAndMarksTheDifferencesInTheirColours) {
    ScratchFolder dir;
    std::vector<uint8_t> first = CountingBytes(4000, 0x20);
    std::vector<uint8_t> second = first;
    second[176 + 16 + 5] = '#';  // second page, second line, sixth byte
    second[3999] = '!';          // the last byte
    const std::string a = dir.Write("a.bin", first), b = dir.Write("b.bin", second);
    TmuxSession tmux(80, 25, Zrv(a, b));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowStartsWith(tmux, 24, "1Help"); }));

    tmux.SendKeys({"NPage"});  // PgDn
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowStartsWith(tmux, 1, "\u25B2 000000B0:"); }));
    const auto rows = tmux.CaptureRows();
    // Line 2 of both panes: offset C0h; byte 5 differs.
    EXPECT_EQ(Cells(rows[2], 2, 10), "000000C0:");
    // The upper byte at C5h is E5h, the lower one "#" (23h).
    EXPECT_EQ(Cells(rows[2], 28, 29), "E5");
    EXPECT_EQ(Cells(rows[14], 28, 29), "23");
    for (int pane_row : {2, 14}) {
        for (int i = 0; i < 16; ++i) {
            const CapturedCell& hex = rows[pane_row][13 + 3 * i];
            const CapturedCell& ch = rows[pane_row][63 + i];
            const int fg = i == 5 ? kBrightYellow : kBrightCyan;
            EXPECT_EQ(hex.fg, fg) << pane_row << "," << i;
            EXPECT_EQ(hex.bg, kBlue);
            EXPECT_EQ(ch.fg, fg) << pane_row << "," << i;
        }
    }
    EXPECT_EQ(rows[14][63 + 5].ch, "#");
    EXPECT_EQ(rows[2][63 + 5].ch, "\u03C3");  // E5h in CP437 is σ
    // The cursor (top-left of the upper pane) is black on cyan.
    EXPECT_EQ(rows[1][63].fg, kBlack);
    EXPECT_EQ(rows[1][63].bg, kCyan);

    tmux.SendKeys({"C-End"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowStartsWith(tmux, 11, "\u25BC 00000F90:"); }));
    const auto end = tmux.CaptureRows();
    EXPECT_EQ(end[23][63 + 15].ch, "!");
    EXPECT_EQ(Cells(end[0], 58, 65), "00000F9F");
    // The cursor sits on the differing last byte: bright yellow on cyan.
    EXPECT_EQ(end[11][63 + 15].fg, kBrightYellow);
    EXPECT_EQ(end[11][63 + 15].bg, kCyan);

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil(
        [&] { return tmux.Capture().find("zrv exit") != std::string::npos; }))
        << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("zrv exit 0"), std::string::npos);
    EXPECT_FALSE(tmux.AlternateScreenOn());
}

TEST(EndToEnd, WideAndTallTerminalUsesTheLeft80ColumnsAndItsRows) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(3000));
    TmuxSession tmux(100, 30, Zrv(a, a));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowStartsWith(tmux, 29, "1Help"); }));
    const auto rows = tmux.CaptureRows();
    ASSERT_GE(rows.size(), 30u);
    // 30 rows: panes of 14 rows each, row 28 belongs to no pane and stays blank.
    EXPECT_EQ(Cells(rows[14], 0, 4), Cells(rows[0], 0, 4));  // the lower title row
    EXPECT_EQ(Cells(rows[27], 2, 10), "000000C0:");
    EXPECT_EQ(CapturedText(rows[28]).find_first_not_of(' '), std::string::npos);
    for (int row = 0; row < 30; ++row) {
        for (int col = 80; col < static_cast<int>(rows[row].size()); ++col) {
            EXPECT_EQ(rows[row][col].ch, " ") << row << "," << col;
        }
    }
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil(
        [&] { return tmux.Capture().find("zrv exit 0") != std::string::npos; }));
}

// The bytes of an SGR mouse report: "\e[<B;X;Y" and M (press) or m (release).
std::vector<std::string> MouseReportBytes(const std::string& report) {
    std::vector<std::string> hex;
    char byte[3];
    for (char c : "\033[<" + report) {
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(c));
        hex.emplace_back(byte);
    }
    return hex;
}

std::vector<std::string> RowTexts(TmuxSession& tmux, int rows) {
    std::vector<std::string> texts;
    for (const CapturedRow& row : tmux.CaptureRows()) texts.push_back(CapturedText(row));
    texts.resize(static_cast<size_t>(rows));
    return texts;
}

// Mouse reports come first (a click on a byte moves the cursor, the wheel turned up at the
// file's start moves nothing), then
// the window grows and shrinks back while their bytes may still be decoded.
TEST(EndToEnd, SizeChangesLayTheScreenOutAgainAroundMouseReports) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(3000));
    TmuxSession tmux(80, 25, Zrv(a, a));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowStartsWith(tmux, 24, "1Help"); }));
    const std::vector<std::string> before = RowTexts(tmux, 25);

    tmux.SendBytes(MouseReportBytes("0;20;3M"));
    tmux.SendBytes(MouseReportBytes("0;20;3m"));
    tmux.SendBytes(MouseReportBytes("64;30;5M"));
    tmux.Resize(90, 30);
    // 30 rows: panes of 14 rows, the lower title on row 14, the key bar on row 29.
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowStartsWith(tmux, 29, "1Help") && RowStartsWith(tmux, 13, "\u25BC 000000C0:");
    })) << tmux.Capture();
    EXPECT_EQ(RowTexts(tmux, 30)[14].substr(0, 20), before[0].substr(0, 20));
    tmux.Resize(80, 25);
    // Back at 25 rows the screen is the one the program started with, but for the title rows,
    // which show the offsets under the cursors.
    const auto same_but_titles = [&](const std::vector<std::string>& rows) {
        for (int row = 1; row < 25; ++row) {
            if (row != 12 && rows[row] != before[row]) return false;
        }
        return true;
    };
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowTexts(tmux, 25)[0].find("00000012") != std::string::npos &&
               same_but_titles(RowTexts(tmux, 25));
    })) << tmux.Capture();
    const std::string title = RowTexts(tmux, 25)[0];
    // A key after them still acts: only the title rows, which show the offsets under the
    // cursors, change.
    tmux.SendKeys({"Down"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowTexts(tmux, 25)[0] != title; }))
        << tmux.Capture();
    EXPECT_NE(RowTexts(tmux, 25)[0].find("00000022"), std::string::npos);
    EXPECT_TRUE(same_but_titles(RowTexts(tmux, 25)));

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil(
        [&] { return tmux.Capture().find("zrv exit 0") != std::string::npos; }))
        << tmux.Capture();
}

}  // namespace
