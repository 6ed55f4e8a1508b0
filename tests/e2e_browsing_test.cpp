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

// The characters of cells first..last of a captured row.
std::string Cells(const CapturedRow& row, int first, int last) {
    std::string text;
    for (int col = first; col <= last && col < static_cast<int>(row.size()); ++col) {
        text += row[col].ch;
    }
    return text;
}

// A capture of the 25 rows, each with the cells up to the last character column (78).
bool WholeScreen(const std::vector<CapturedRow>& rows) {
    if (rows.size() < 25u) return false;
    for (const CapturedRow& row : rows) {
        if (row.size() < 79u) return false;
    }
    return true;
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
    TmuxSession tmux(80, 25, ZrvThenReportExit(a, b));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowStartsWith(tmux, 24, "1Help"); }));

    tmux.SendKeys({"NPage"});  // PgDn
    // The page is drawn in more than one write: the wait ends on every cell read below.
    const auto second_page = [](const std::vector<CapturedRow>& rows) {
        if (!WholeScreen(rows) || CapturedText(rows[1]).rfind("\u25B2 000000B0:", 0) != 0) {
            return false;
        }
        // Line 2 of both panes: offset C0h; byte 5 differs. The upper byte at C5h is E5h
        // (σ in CP437), the lower one "#" (23h).
        if (Cells(rows[2], 2, 10) != "000000C0:" || Cells(rows[2], 28, 29) != "E5" ||
            Cells(rows[14], 28, 29) != "23" || rows[14][63 + 5].ch != "#" ||
            rows[2][63 + 5].ch != "\u03C3") {
            return false;
        }
        for (int pane_row : {2, 14}) {
            for (int i = 0; i < 16; ++i) {
                const CapturedCell& hex = rows[pane_row][13 + 3 * i];
                const CapturedCell& ch = rows[pane_row][63 + i];
                const int fg = i == 5 ? kBrightYellow : kBrightCyan;
                if (hex.fg != fg || hex.bg != kBlue || ch.fg != fg) return false;
            }
        }
        // The cursor (top-left of the upper pane) is black on cyan.
        return rows[1][63].fg == kBlack && rows[1][63].bg == kCyan;
    };
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return second_page(tmux.CaptureRows()); }))
        << tmux.Capture();

    tmux.SendKeys({"C-End"});
    // The last byte is "!" and the title shows its offset; the cursor sits on it, a differing
    // byte: bright yellow on cyan.
    const auto at_the_end = [](const std::vector<CapturedRow>& end) {
        return WholeScreen(end) && CapturedText(end[11]).rfind("\u25BC 00000F90:", 0) == 0 &&
               end[23][63 + 15].ch == "!" && Cells(end[0], 58, 65) == "00000F9F" &&
               end[11][63 + 15].fg == kBrightYellow && end[11][63 + 15].bg == kCyan;
    };
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return at_the_end(tmux.CaptureRows()); }))
        << tmux.Capture();

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return tmux.Capture().find("zrv exit") != std::string::npos;
    })) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("zrv exit 0"), std::string::npos);
    EXPECT_FALSE(tmux.AlternateScreenOn());
}

TEST(EndToEnd, WideAndTallTerminalUsesTheLeft80ColumnsAndItsRows) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(3000));
    TmuxSession tmux(100, 30, ZrvThenReportExit(a, a));
    ASSERT_TRUE(tmux.started());
    // The first screen is drawn in more than one write: the wait ends on all of it, and the
    // blanks are read from that same screen.
    std::vector<CapturedRow> rows;
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        rows = tmux.CaptureRows();
        // 30 rows: panes of 14 rows each, the lower title row on row 14.
        return rows.size() >= 30u && CapturedText(rows[29]).rfind("1Help", 0) == 0 &&
               Cells(rows[0], 0, 4) != "     " && Cells(rows[14], 0, 4) == Cells(rows[0], 0, 4) &&
               Cells(rows[27], 2, 10) == "000000C0:";
    })) << tmux.Capture();
    // Row 28 belongs to no pane and stays blank, and so do the columns right of the 80th.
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

// A title row is drawn to its end, the position in the file in percent.
bool TitleWhole(const std::string& text) {
    const size_t last = text.find_last_not_of(' ');
    return last != std::string::npos && text[last] == '%';
}

// The first screen over a file of counting bytes is whole: both titles, each line of both panes
// to its last character (every line of counting bytes ends in one that shows) and the key bar.
bool WholeCountingScreen(const std::vector<std::string>& rows) {
    if (rows.size() < 25u || !TitleWhole(rows[0]) || !TitleWhole(rows[12]) ||
        rows[24].find("10Quit") == std::string::npos) {
        return false;
    }
    for (int row = 1; row < 24; ++row) {
        if (row == 12) continue;
        // The columns up to the last one shown (a UTF-8 character's bytes after its first do
        // not start a column); the last character stands in column 78.
        const std::string shown = rows[row].substr(0, rows[row].find_last_not_of(' ') + 1);
        int columns = 0;
        for (const char c : shown) {
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
        }
        if (columns != 79) return false;
    }
    return true;
}

// Mouse reports come first (a click on a byte moves the cursor, the wheel turned up at the
// file's start moves nothing), then
// the window grows and shrinks back while their bytes may still be decoded.
TEST(EndToEnd, SizeChangesLayTheScreenOutAgainAroundMouseReports) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(3000));
    TmuxSession tmux(80, 25, ZrvThenReportExit(a, a));
    ASSERT_TRUE(tmux.started());
    // The first screen, once it is whole.
    std::vector<std::string> before;
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        before = RowTexts(tmux, 25);
        return WholeCountingScreen(before);
    })) << tmux.Capture();

    tmux.SendBytes(MouseReportBytes("0;20;3M"));
    tmux.SendBytes(MouseReportBytes("0;20;3m"));
    tmux.SendBytes(MouseReportBytes("64;30;5M"));
    tmux.Resize(90, 30);
    // 30 rows: panes of 14 rows, the lower title on row 14, the key bar on row 29.
    // The lower title is drawn on row 14 as it was on row 12.
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        const std::vector<std::string> rows = RowTexts(tmux, 30);
        return rows[29].rfind("1Help", 0) == 0 && rows[13].rfind("\u25BC 000000C0:", 0) == 0 &&
               rows[14].substr(0, 20) == before[0].substr(0, 20);
    })) << tmux.Capture();
    tmux.Resize(80, 25);
    // Back at 25 rows the screen is the one the program started with, but for the title rows,
    // which show the offsets under the cursors.
    const auto same_but_titles = [&](const std::vector<std::string>& rows) {
        for (int row = 1; row < 25; ++row) {
            if (row != 12 && rows[row] != before[row]) return false;
        }
        return true;
    };
    // Each wait reads one capture, the title whole on it.
    std::string title;
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        const std::vector<std::string> rows = RowTexts(tmux, 25);
        title = rows[0];
        return title.find("00000012") != std::string::npos && TitleWhole(title) &&
               same_but_titles(rows);
    })) << tmux.Capture();
    // A key after them still acts: only the title rows, which show the offsets under the
    // cursors, change.
    tmux.SendKeys({"Down"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        const std::vector<std::string> rows = RowTexts(tmux, 25);
        return rows[0] != title && rows[0].find("00000022") != std::string::npos &&
               TitleWhole(rows[0]) && same_but_titles(rows);
    })) << tmux.Capture();

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return tmux.Capture().find("zrv exit 0") != std::string::npos;
    })) << tmux.Capture();
}

}  // namespace
