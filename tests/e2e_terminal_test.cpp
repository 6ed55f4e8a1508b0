// The real program on a terminal (tmux): the screen it shows, and the terminal it gives back.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

constexpr const char* kKeyBar =
    "1Help   2Report 3HexCvt 4Edit   5Goto   6       7Search 8       9NewFil 10Quit  ";
constexpr const char* kShellText = "shell screen before zrv";

// ANSI colour numbers of the attributes on the key bar.
constexpr int kAnsiBlack = 0;
constexpr int kAnsiCyan = 6;
constexpr int kAnsiWhite = 7;

class TerminalEndToEnd : public ::testing::Test {
  protected:
    // The shell prints a line and notes the terminal modes, runs zrv over two small files, then
    // reports in one line zrv's exit status and whether the modes are as they were, and stays.
    // `setup` runs in the shell first (in the scratch folder); the files' contents can be given.
    std::string Command(const std::string& setup = "",
                        const std::string& first_bytes = "hello world\n",
                        const std::string& second_bytes = "hello there\n") const {
        const std::string first = folder_.Write("first.bin", first_bytes);
        const std::string second = folder_.Write("second.bin", second_bytes);
        return "cd " + ShellQuote(folder_.path) + "; " + setup + "printf '%s\\n' " +
               ShellQuote(kShellText) + "; modes=$(stty -g); " + ShellQuote(ZRV_BINARY) + " " +
               ShellQuote(first) + " " + ShellQuote(second) +
               "; status=$?; [ \"$(stty -g)\" = \"$modes\" ] && m=kept || m=changed;"
               " echo \"zrv exit $status, modes $m\"; exec sleep 600";
    }

    static bool KeyBarShown(TmuxSession& tmux, int rows) {
        const std::vector<CapturedRow> screen = tmux.CaptureRows();
        return static_cast<int>(screen.size()) == rows && CapturedText(screen.back()) == kKeyBar;
    }

    static bool Shows(TmuxSession& tmux, const std::string& text) {
        return tmux.Capture().find(text) != std::string::npos;
    }

    // What a program that gave the terminal back leaves: the normal screen with the shell's
    // text, the terminal modes as before, the cursor shown, cursor and keypad keys in their
    // normal modes, no mouse reporting.
    static void ExpectTerminalGivenBack(TmuxSession& tmux) {
        EXPECT_FALSE(tmux.AlternateScreenOn());
        EXPECT_TRUE(tmux.CursorVisible());
        EXPECT_EQ(tmux.Display("#{keypad_cursor_flag} #{keypad_flag} #{mouse_button_flag} "
                               "#{mouse_sgr_flag}"),
                  "0 0 0 0");
        EXPECT_TRUE(Shows(tmux, kShellText));
        EXPECT_TRUE(Shows(tmux, ", modes kept"));
        EXPECT_FALSE(Shows(tmux, "10Quit"));
    }

    ScratchFolder folder_;
};

TEST_F(TerminalEndToEnd, ShowsTheKeyBarInColourAndQuitsWithF10) {
    TmuxSession tmux(80, 25, Command());
    ASSERT_TRUE(tmux.started());
    // Attribute 07h on each key's number and the blank before it, 30h on the labels.
    const auto digit = [](int col) {
        return (col % 8 == 0 || col % 8 == 7 || col == 73) && col != 79;
    };
    // The bar's text stands before the colours of its last blanks are drawn: the wait ends on
    // the colours of every cell, and the checks read that same capture.
    CapturedRow bar;
    const auto coloured = [&] {
        const std::vector<CapturedRow> screen = tmux.CaptureRows();
        bar = screen.empty() ? CapturedRow() : screen.back();
        if (bar.size() != 80u) return false;
        for (int col = 0; col < 80; ++col) {
            if (bar[col].fg != (digit(col) ? kAnsiWhite : kAnsiBlack) ||
                bar[col].bg != (digit(col) ? kAnsiBlack : kAnsiCyan)) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(TmuxSession::WaitUntil([&] {
        return KeyBarShown(tmux, 25) && tmux.AlternateScreenOn() && coloured();
    })) << tmux.Capture();

    ASSERT_EQ(bar.size(), 80u);
    for (int col = 0; col < 80; ++col) {
        SCOPED_TRACE(testing::Message() << "column " << col);
        EXPECT_EQ(bar[col].fg, digit(col) ? kAnsiWhite : kAnsiBlack);
        EXPECT_EQ(bar[col].bg, digit(col) ? kAnsiBlack : kAnsiCyan);
    }

    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); })) << tmux.Capture();
    EXPECT_TRUE(Shows(tmux, "zrv exit 0,"));
    ExpectTerminalGivenBack(tmux);
}

TEST_F(TerminalEndToEnd, SigtermGivesTheTerminalBack) {
    TmuxSession tmux(80, 25, Command());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return KeyBarShown(tmux, 25); })) << tmux.Capture();

    const int zrv = tmux.PaneChildPid();
    ASSERT_GT(zrv, 0);
    ASSERT_EQ(kill(zrv, SIGTERM), 0);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); })) << tmux.Capture();
    EXPECT_TRUE(Shows(tmux, "zrv exit 143,"));
    ExpectTerminalGivenBack(tmux);
}

// Every ending signal from another process gives the terminal back and ends with 128 + its
// number, while browsing and with a box open.
TEST_F(TerminalEndToEnd, EndingSignalsGiveTheTerminalBackWithTheirCodes) {
    struct Case {
        int signo;
        const char* name;
        std::vector<std::string> keys;  // to the place the signal comes in
    };
    const Case cases[] = {
        {SIGHUP, "SIGHUP", {}},
        {SIGINT, "SIGINT", {}},
        {SIGQUIT, "SIGQUIT", {}},
        {SIGTERM, "SIGTERM in the search box", {"F7", "4"}},
        {SIGHUP, "SIGHUP in the hex converter", {"F3", "7"}},
        {SIGINT, "SIGINT in a warning", {"S-F7"}},
        {SIGUSR1, "SIGUSR1", {}},
        {SIGUSR2, "SIGUSR2 in the search box", {"F7", "4"}},
        {SIGALRM, "SIGALRM", {}},
        {SIGVTALRM, "SIGVTALRM", {}},
        {SIGPROF, "SIGPROF", {}},
        {SIGXCPU, "SIGXCPU", {}},
        {SIGPIPE, "SIGPIPE in the hex converter", {"F3", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmuxSession tmux(80, 25, Command());
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(TmuxSession::WaitUntil([&] { return KeyBarShown(tmux, 25); }))
            << tmux.Capture();
        if (!c.keys.empty()) {
            tmux.SendKeys(c.keys);
            ASSERT_TRUE(TmuxSession::WaitUntil([&] {
                return CapturedText(tmux.CaptureRows().back()).rfind("1       2", 0) == 0;
            })) << tmux.Capture();
        }
        const int zrv = tmux.PaneChildPid();
        ASSERT_GT(zrv, 0);
        ASSERT_EQ(kill(zrv, c.signo), 0);
        ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); }))
            << tmux.Capture();
        EXPECT_TRUE(Shows(tmux, "zrv exit " + std::to_string(128 + c.signo) + ","))
            << tmux.Capture();
        ExpectTerminalGivenBack(tmux);
    }
}

// Under a file size limit (ulimit -f, in blocks of 512 bytes) a report that outgrows it is a
// failed write: "Disk I/O error", and the program goes on and quits normally.
TEST_F(TerminalEndToEnd, AReportBeyondTheFileSizeLimitIsADiskError) {
    TmuxSession tmux(80, 25,
                     Command("ulimit -f 8; ", std::string(8192, 'a'), std::string(8192, 'b')));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return KeyBarShown(tmux, 25); })) << tmux.Capture();
    tmux.SendKeys({"F2"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return CapturedText(tmux.CaptureRows().back()).rfind("1       2", 0) == 0;
    })) << tmux.Capture();
    tmux.SendText("r.txt");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "Disk I/O error"); }))
        << tmux.Capture();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return KeyBarShown(tmux, 25); })) << tmux.Capture();
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); })) << tmux.Capture();
    EXPECT_TRUE(Shows(tmux, "zrv exit 0,")) << tmux.Capture();
    ExpectTerminalGivenBack(tmux);
    EXPECT_EQ(folder_.Read("r.txt").size(), 8u * 512u);
}

TEST_F(TerminalEndToEnd, RefusesATerminalNarrowerThan80ColumnsBeforeTakingItOver) {
    TmuxSession tmux(79, 25, Command());
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); })) << tmux.Capture();
    EXPECT_TRUE(Shows(tmux, "zrv: the terminal must be at least 80 columns by 20 rows\n"));
    EXPECT_TRUE(Shows(tmux, "zrv exit 1, modes kept"));
    EXPECT_TRUE(Shows(tmux, kShellText));
}

}  // namespace
