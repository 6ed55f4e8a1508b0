// The program under an interactive shell's job control, and ended by signals, on a real
// terminal (tmux): Ctrl-Z and fg, SIGSTOP and fg, kill %1 of a stopped program, the ending
// signals, and Ctrl-C and Ctrl-\ as ordinary characters. Every wait polls a state: the
// process's in /proc, the terminal's modes through stty, the screen through capture-pane.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/process_state.h"
#include "support/tmux_session.h"

namespace {

constexpr const char* kKeyBar =
    "1Help   2Report 3HexCvt 4Edit   5Goto   6       7Search 8       9NewFil 10Quit  ";

// An interactive shell with job control and no line editing (so that at its prompt the
// terminal is in the shell's plain canonical mode), its prompt "$ ".
constexpr const char* kShell = "exec env PS1='$ ' bash --norc --noprofile --noediting -i";

bool Shows(TmuxSession& tmux, const std::string& text) {
    return tmux.Capture().find(text) != std::string::npos;
}

bool KeyBarShown(TmuxSession& tmux) {
    const std::vector<CapturedRow> screen = tmux.CaptureRows();
    return screen.size() == 25u && CapturedText(screen.back()) == kKeyBar;
}

// ANSI numbers of the backgrounds of the cursor, of its echo in the other pane, and of the
// bytes and the key bar's labels.
constexpr int kCyan = 6, kGrey = 8, kBlue = 4;

// The first screen over the test's files is whole, each row drawn to its last cell: the titles
// end in the position's percent, each line of the panes in a character that shows (every line
// of these counting bytes does), the key bar in a blank in the labels' colours. A frame comes in
// more than one write, so the key bar's text alone does not tell that the rest stands.
bool FirstScreenWhole(TmuxSession& tmux) {
    const std::vector<CapturedRow> screen = tmux.CaptureRows();
    if (screen.size() != 25u || CapturedText(screen.back()) != kKeyBar) return false;
    for (int row = 0; row < 24; ++row) {
        const size_t last = row == 0 || row == 12 ? 79 : 78;
        if (screen[row].size() <= last || screen[row][last].ch == " ") return false;
    }
    return screen[24].size() == 80u && screen[24][79].bg == kCyan;
}

std::string RowOf(TmuxSession& tmux, int row) {
    const std::vector<CapturedRow> screen = tmux.CaptureRows();
    return static_cast<int>(screen.size()) > row ? CapturedText(screen[row]) : "";
}

// What the screen looks like: each cell's character and background, its underline and reverse,
// and its foreground and boldness where it shows a character (a blank shows no foreground).
std::string Looks(TmuxSession& tmux) {
    std::string looks;
    for (const CapturedRow& row : tmux.CaptureRows()) {
        for (const CapturedCell& cell : row) {
            looks.append(cell.ch).append("/").append(std::to_string(cell.bg));
            if (cell.underline) looks.append("u");
            if (cell.reverse) looks.append("r");
            if (cell.ch != " ") {
                looks.append("/").append(std::to_string(cell.fg));
                if (cell.bold) looks.append("b");
            }
            looks.append(" ");
        }
        looks += "\n";
    }
    return looks;
}

// What the program set is all off: the shell's screen, its modes, the cursor shown, no keypad
// transmit and no mouse reporting.
bool GivenBack(TmuxSession& tmux, const std::string& tty) {
    return !tmux.AlternateScreenOn() && tmux.CursorVisible() &&
           tmux.Display("#{keypad_cursor_flag} #{keypad_flag} #{mouse_sgr_flag}") == "0 0 0" &&
           ShellModes(tty);
}

// The program's modes are on.
bool TakenBack(TmuxSession& tmux, const std::string& tty) {
    return tmux.AlternateScreenOn() && RawModes(tty);
}

class JobControl : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<uint8_t> lower = CountingBytes(3000, 0x20);
        std::vector<uint8_t> upper = lower;
        upper[40] ^= 1;
        a_ = folder_.Write("a.bin", upper);
        b_ = folder_.Write("b.bin", lower);
    }

    // Starts the shell and zrv in it, in the foreground; false when that did not work.
    // `wrapper`, when given, is a command line's start that runs zrv as its child.
    bool StartZrv(TmuxSession& tmux, const std::string& wrapper = "") {
        if (!tmux.started()) return false;
        if (!TmuxSession::WaitUntil([&] { return Shows(tmux, "$ "); })) return false;
        tty_ = tmux.PaneTty();
        tmux.SendText(wrapper + ShellQuote(ZRV_BINARY) + " " + ShellQuote(a_) + " " +
                      ShellQuote(b_));
        tmux.SendKeys({"Enter"});
        if (!TmuxSession::WaitUntil(
                [&] { return TakenBack(tmux, tty_) && FirstScreenWhole(tmux); })) {
            return false;
        }
        pid_ = tmux.PaneChildPid();
        if (!wrapper.empty()) pid_ = FirstChildPid(pid_);
        return pid_ > 0 && ProcessState(pid_) != '?';
    }

    // Starts zrv under the wrapper that writes down how it ended (RecordedExit).
    bool StartZrvRecordingItsExit(TmuxSession& tmux) {
        return StartZrv(
            tmux, ShellQuote(RECORD_EXIT_BINARY) + " " + ShellQuote(folder_.Path("status")) + " ");
    }
    // "exit N" or "signal N" and a newline once the wrapper saw zrv end; empty before.
    std::string RecordedExit() const {
        const std::vector<uint8_t> status = folder_.Read("status");
        return std::string(status.begin(), status.end());
    }

    bool Stopped() const { return ProcessState(pid_) == 'T'; }

    // Types fg and sees the program take its modes back and show `screen` again.
    void Foreground(TmuxSession& tmux, const std::string& screen) {
        tmux.SendText("fg");
        tmux.SendKeys({"Enter"});
        ASSERT_TRUE(TmuxSession::WaitUntil([&] {
            return ProcessState(pid_) == 'S' && TakenBack(tmux, tty_) && Looks(tmux) == screen;
        })) << tmux.Capture()
            << TerminalModes(tty_);
    }
    bool Gone() const { return ProcessState(pid_) == '?' || ProcessState(pid_) == 'Z'; }

    // Quits with F10 and sees the shell take the terminal back.
    void Quit(TmuxSession& tmux) {
        tmux.SendKeys({"F10"});
        ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Gone() && GivenBack(tmux, tty_); }))
            << tmux.Capture();
        tmux.SendText("echo zrv exit $?");
        tmux.SendKeys({"Enter"});
        EXPECT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit 0"); }))
            << tmux.Capture();
    }

    ScratchFolder folder_;
    std::string a_, b_, tty_;
    int pid_ = 0;
};

// Ctrl-Z gives the shell its screen and modes back and stops the program; fg brings the
// program's modes and its whole screen back, in browsing and with a box open.
TEST_F(JobControl, CtrlZGivesTheShellItsScreenAndFgTakesItBack) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // tmux keys to the place
        // The place is drawn whole: every cell the keys change, and the cursor, which moves
        // last; the screen kept to compare is read only then.
        std::function<bool(TmuxSession&)> there;
        std::vector<std::string> after;  // keys back to browsing
    };
    // Down: both titles show the offset 10h; the cursor (on cyan) and its echo (on grey) stand
    // on that byte, in the hex and the character columns, and the cells they left are on blue.
    const auto one_line_down = [](TmuxSession& tmux) {
        const std::vector<CapturedRow> screen = tmux.CaptureRows();
        if (screen.size() != 25u) return false;
        for (const CapturedRow& row : screen) {
            if (row.size() < 64u) return false;
        }
        for (const int col : {13, 63}) {
            if (screen[1][col].bg != kBlue || screen[2][col].bg != kCyan ||
                screen[13][col].bg != kBlue || screen[14][col].bg != kGrey) {
                return false;
            }
        }
        const std::string upper = CapturedText(screen[0]), lower = CapturedText(screen[12]);
        return upper.find("a.bin") != std::string::npos &&
               upper.find("00000010") != std::string::npos &&
               lower.find("00000010") != std::string::npos;
    };
    // F7 and 41: the box with 41 in its hex field and A in its character field, its lower
    // border, the key bar without labels, and the cursor after the 41.
    const auto search_box = [](TmuxSession& tmux) {
        return RowOf(tmux, 8).find("Search a.bin for") != std::string::npos &&
               RowOf(tmux, 10).find("\u2551  41 ") != std::string::npos &&
               RowOf(tmux, 12).find("\u2551  A ") != std::string::npos &&
               RowOf(tmux, 13).find("\u255A") != std::string::npos &&
               RowOf(tmux, 24).rfind("1       2", 0) == 0 &&
               tmux.Display("#{cursor_x} #{cursor_y} #{cursor_flag}") == "11 10 1";
    };
    const Case cases[] = {
        {"browsing", {"Down"}, one_line_down, {}},
        {"search box", {"F7", "4", "1"}, search_box, {"Escape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TmuxSession tmux(80, 25, kShell);
        ASSERT_TRUE(StartZrv(tmux)) << tmux.Capture();
        tmux.SendKeys(c.before);
        ASSERT_TRUE(TmuxSession::WaitUntil([&] { return c.there(tmux); }))
            << tmux.Capture() << tmux.Display("cursor #{cursor_x} #{cursor_y} #{cursor_flag}");
        const std::string screen = Looks(tmux);

        tmux.SendKeys({"C-z"});
        ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Stopped() && GivenBack(tmux, tty_); }))
            << tmux.Capture() << TerminalModes(tty_);
        EXPECT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "Stopped"); }));

        Foreground(tmux, screen);
        EXPECT_TRUE(TmuxSession::WaitUntil([&] {
            return tmux.Display("#{keypad_cursor_flag} #{keypad_flag}") == "1 1";
        })) << tmux.Display("#{keypad_cursor_flag} #{keypad_flag}");
        if (!c.after.empty()) {
            tmux.SendKeys(c.after);
            ASSERT_TRUE(TmuxSession::WaitUntil([&] { return KeyBarShown(tmux); }));
        }
        Quit(tmux);
    }
}

// Run from a script (here a wrapper process, the job's first process), Ctrl-Z stops the whole
// job; the shell takes the terminal as soon as the script has stopped, while the program may still
// be giving it back. fg continues the job and the program takes its modes back and stays in the
// foreground; it ends with 0 after F10.
TEST_F(JobControl, RunFromAScriptCtrlZAndFgBringTheProgramBack) {
    TmuxSession tmux(80, 25, kShell);
    ASSERT_TRUE(StartZrvRecordingItsExit(tmux)) << tmux.Capture();
    const std::string screen = Looks(tmux);
    tmux.SendKeys({"C-z"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return Stopped() && ProcessState(tmux.PaneChildPid()) == 'T' && GivenBack(tmux, tty_) &&
               Shows(tmux, "Stopped");
    })) << tmux.Capture()
        << TerminalModes(tty_);
    Foreground(tmux, screen);
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Gone() && !RecordedExit().empty(); }))
        << tmux.Capture();
    EXPECT_EQ(RecordedExit(), "exit 0\n");
    EXPECT_TRUE(TmuxSession::WaitUntil([&] { return GivenBack(tmux, tty_); }));
}

// SIGTSTP from another process (kill -TSTP) stops the program as Ctrl-Z does.
TEST_F(JobControl, AStopSignalFromAnotherProcessActsAsCtrlZ) {
    TmuxSession tmux(80, 25, kShell);
    ASSERT_TRUE(StartZrv(tmux)) << tmux.Capture();
    const std::string screen = Looks(tmux);
    ASSERT_EQ(kill(pid_, SIGTSTP), 0);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Stopped() && GivenBack(tmux, tty_); }))
        << tmux.Capture() << TerminalModes(tty_);
    Foreground(tmux, screen);
    Quit(tmux);
}

// SIGSTOP cannot be caught: the shell puts the terminal in its own modes. After fg the program
// takes its modes back and repaints, and keys act again.
TEST_F(JobControl, AfterSigstopAndFgTheProgramTakesItsModesBack) {
    TmuxSession tmux(80, 25, kShell);
    ASSERT_TRUE(StartZrv(tmux)) << tmux.Capture();
    const std::string screen = Looks(tmux);
    ASSERT_EQ(kill(pid_, SIGSTOP), 0);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Stopped() && ShellModes(tty_); }))
        << TerminalModes(tty_);

    Foreground(tmux, screen);
    tmux.SendKeys({"PageDown"});
    EXPECT_TRUE(TmuxSession::WaitUntil([&] {
        return RowOf(tmux, 1).find("000000B0:") != std::string::npos;
    })) << tmux.Capture();
    Quit(tmux);
}

// kill %1 of a program stopped by Ctrl-Z sends SIGTERM and SIGCONT: the program, no longer in
// the foreground, ends with 143 without touching the terminal (and is never stopped again for
// writing to it from the background). The program runs under a wrapper that writes down how it
// ended, since the shell's job report can lag behind the process's end.
TEST_F(JobControl, KillOfAStoppedProgramEndsItWithoutTouchingTheTerminal) {
    TmuxSession tmux(80, 25, kShell);
    ASSERT_TRUE(StartZrvRecordingItsExit(tmux)) << tmux.Capture();
    tmux.SendKeys({"C-z"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Stopped() && GivenBack(tmux, tty_); }))
        << tmux.Capture();
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "Stopped"); }));
    const std::string modes = TerminalModes(tty_);

    tmux.SendText("kill %1");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Gone() && !RecordedExit().empty(); }))
        << tmux.Capture();
    EXPECT_EQ(RecordedExit(), "exit 143\n");
    EXPECT_TRUE(GivenBack(tmux, tty_));
    EXPECT_EQ(TerminalModes(tty_), modes);
}

// Ctrl-C and Ctrl-\ neither stop nor quit the program: they are the characters 03h and 1Ch.
TEST_F(JobControl, CtrlCAndCtrlBackslashAreOrdinaryCharacters) {
    TmuxSession tmux(80, 25, kShell);
    ASSERT_TRUE(StartZrv(tmux)) << tmux.Capture();
    tmux.SendKeys({"F7", "Tab", "C-c", "C-\\"});
    // The character field (row 12, from column 8) shows them as their glyphs, the hex field
    // (row 10) as 03 and 1C; the program, neither stopped nor ended, waits for the next key (S).
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowOf(tmux, 10).find("03 1C") != std::string::npos &&
               RowOf(tmux, 12).find("\u2665\u221F") != std::string::npos &&
               ProcessState(pid_) == 'S';
    })) << tmux.Capture()
        << ProcessState(pid_);
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return KeyBarShown(tmux); }));
    Quit(tmux);
}

}  // namespace
