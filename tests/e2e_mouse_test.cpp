// The mouse on a real terminal (tmux): the program switches reporting on, a click on a byte and
// on key-bar labels acts, the wheel scrolls a pane, and the terminal is given back with
// reporting off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

bool Shows(TmuxSession& tmux, const std::string& text) {
    return tmux.Capture().find(text) != std::string::npos;
}

bool RowShows(TmuxSession& tmux, int row, const std::string& text) {
    const std::vector<CapturedRow> rows = tmux.CaptureRows();
    return static_cast<int>(rows.size()) > row &&
           CapturedText(rows[row]).find(text) != std::string::npos;
}

// What a terminal sends for a press and a release of the left button (or the right one) on a
// cell counted from 0: SGR reports, which count from 1.
void Click(TmuxSession& tmux, int col, int row, bool right = false) {
    std::vector<std::string> hex;
    for (const char final_byte : {'M', 'm'}) {
        const std::string report = "\033[<" + std::to_string(right ? 2 : 0) + ";" +
                                   std::to_string(col + 1) + ";" + std::to_string(row + 1) +
                                   final_byte;
        for (const char c : report) {
            char byte[3];
            std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(c));
            hex.emplace_back(byte);
        }
    }
    tmux.SendBytes(hex);
}

// What a terminal sends for one step of the wheel over a cell counted from 0: an SGR press of
// button 64 (up) or 65 (down), with no release.
void Wheel(TmuxSession& tmux, int col, int row, bool down) {
    const std::string report = "\033[<" + std::to_string(down ? 65 : 64) + ";" +
                               std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M";
    std::vector<std::string> hex;
    for (const char c : report) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(c));
        hex.emplace_back(byte);
    }
    tmux.SendBytes(hex);
}

TEST(EndToEnd, TheWheelScrollsThePaneUnderThePointer) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(4000));
    const std::string b = dir.Write("b.bin", CountingBytes(4000, 1));
    TmuxSession tmux(80, 25, ZrvThenReportExit(a, b));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowShows(tmux, 24, "1Help"); }))
        << tmux.Capture();

    // Sync on: a step down over the lower pane moves both views three lines.
    Wheel(tmux, 40, 16, true);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowShows(tmux, 1, "00000030:") && RowShows(tmux, 13, "00000030:");
    })) << tmux.Capture();
    // Sync off: a step up over the lower pane moves it alone, back to the start.
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowShows(tmux, 0, ">    <"); }))
        << tmux.Capture();
    Wheel(tmux, 40, 12, false);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowShows(tmux, 13, "00000000:"); }))
        << tmux.Capture();
    EXPECT_TRUE(RowShows(tmux, 1, "00000030:"));

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); })) << tmux.Capture();
    EXPECT_TRUE(Shows(tmux, "zrv exit 0"));
}

TEST(EndToEnd, ClicksActAndReportingIsOnOnlyWhileTheProgramRuns) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(4000));
    const std::string b = dir.Write("b.bin", CountingBytes(4000, 1));
    TmuxSession tmux(80, 25, ZrvThenReportExit(a, b));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowShows(tmux, 24, "1Help") &&
               tmux.Display("#{mouse_button_flag} #{mouse_sgr_flag}") == "1 1";
    })) << tmux.Capture();

    // The second hex digit of byte 5 on the third data line: offset 25h, in both panes.
    Click(tmux, 29, 3);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowShows(tmux, 0, "00000025") && RowShows(tmux, 12, "00000025");
    })) << tmux.Capture();

    Click(tmux, 3, 24);  // 1Help
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "This help"); })) << tmux.Capture();
    Click(tmux, 40, 20, true);  // the right button closes it like Enter
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return !Shows(tmux, "This help") && RowShows(tmux, 0, "00000025");
    })) << tmux.Capture();

    Click(tmux, 75, 24);  // 10Quit
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); })) << tmux.Capture();
    EXPECT_TRUE(Shows(tmux, "zrv exit 0"));
    EXPECT_EQ(tmux.Display("#{mouse_button_flag} #{mouse_sgr_flag} #{alternate_on}"), "0 0 0");
}

}  // namespace
