// The program on the terminal types it supports, inside tmux: 256 colours (xterm-256color,
// tmux-256color, screen-256color), the Linux console's 8 colours, none (xterm-mono), and the
// clear refusal of a terminal type that is unset, unknown or cannot place the cursor.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

constexpr const char* kKeyBar =
    "1Help   2Report 3HexCvt 4Edit   5Goto   6       7Search 8       9NewFil 10Quit  ";
constexpr const char* kShellText = "shell screen before zrv";

// How a cell is shown, as capture-pane reports it.
struct Look {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool operator==(const Look&) const = default;
    bool operator<(const Look& o) const {
        return std::tie(fg, bg, bold, underline, reverse) <
               std::tie(o.fg, o.bg, o.bold, o.underline, o.reverse);
    }
};

Look LookOf(const CapturedCell& cell) {
    return Look{cell.fg, cell.bg, cell.bold, cell.underline, cell.reverse};
}

// The six looks the tests compare: the cursor and its echo on a differing and on an equal byte,
// a differing and an equal byte away from the cursor.
struct Looks {
    Look cursor_diff, echo_diff, cursor, echo, diff, byte;
};

class TerminalTypes : public ::testing::Test {
  protected:
    // The shell prints a line and notes the modes, runs zrv with the environment words before
    // it (`env ...`), then reports zrv's exit status and whether the modes are as they were.
    std::string Command(const std::string& env) const {
        // Bytes 0 and 2 differ, bytes 1 and 3 are equal; all of them show a character.
        const std::string first = folder_.Write("first.bin", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const std::string second = folder_.Write("second.bin", "xBxDEFGHIJKLMNOPQRSTUVWXYZ");
        return std::string("printf '%s\\n' ") + ShellQuote(kShellText) + "; modes=$(stty -g); " +
               env + " " + ShellQuote(ZRV_BINARY) + " " + ShellQuote(first) + " " +
               ShellQuote(second) +
               "; status=$?; [ \"$(stty -g)\" = \"$modes\" ] && m=kept || m=changed;"
               " echo \"zrv exit $status, modes $m\"; exec sleep 600";
    }

    static bool Shows(TmuxSession& tmux, const std::string& text) {
        return tmux.Capture().find(text) != std::string::npos;
    }

    // The key bar's text (a terminal may leave its last cell, a blank, unpainted).
    static bool KeyBarShown(TmuxSession& tmux) {
        const std::vector<CapturedRow> screen = tmux.CaptureRows();
        if (screen.size() != 25u) return false;
        std::string text = CapturedText(screen.back());
        std::string bar = kKeyBar;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!bar.empty() && bar.back() == ' ') bar.pop_back();
        return text == bar;
    }

    // The looks on the screen: the cursor starts on byte 0 (different), Right puts it on byte 1
    // (equal). The title shows the offset under the cursor, which tells when Right was taken.
    // A frame comes in more than one write (the title before the panes' rows), so each wait
    // ends on the looks `want` has there, read from one capture, and gives the last ones read.
    static Looks ReadLooks(TmuxSession& tmux, const Looks& want) {
        Looks looks;
        const auto whole = [](const std::vector<CapturedRow>& rows) {
            return rows.size() >= 14u && rows[1].size() >= 67u && rows[13].size() >= 65u;
        };
        EXPECT_TRUE(TmuxSession::WaitUntil([&] {
            const std::vector<CapturedRow> start = tmux.CaptureRows();
            if (!whole(start)) return false;
            looks.cursor_diff = LookOf(start[1][63]);
            looks.echo_diff = LookOf(start[13][63]);
            looks.diff = LookOf(start[1][65]);
            looks.byte = LookOf(start[1][66]);
            return looks.cursor_diff == want.cursor_diff && looks.echo_diff == want.echo_diff &&
                   looks.diff == want.diff && looks.byte == want.byte;
        })) << tmux.Capture();
        tmux.SendKeys({"Right"});
        EXPECT_TRUE(TmuxSession::WaitUntil([&] {
            const std::vector<CapturedRow> moved = tmux.CaptureRows();
            if (!whole(moved)) return false;
            looks.cursor = LookOf(moved[1][64]);
            looks.echo = LookOf(moved[13][64]);
            return CapturedText(moved[0]).find("00000001") != std::string::npos &&
                   looks.cursor == want.cursor && looks.echo == want.echo;
        })) << tmux.Capture();
        return looks;
    }

    ScratchFolder folder_;
};

// ANSI colour numbers.
constexpr int kBlack = 0, kYellow = 3, kBlue = 4, kCyan = 6, kGrey = 8, kBrightYellow = 11,
              kBrightCyan = 14;

TEST_F(TerminalTypes, EachTypeShowsTheSchemeInWhatItCanShow) {
    struct Case {
        const char* term;
        bool alternate_screen;  // the entry has one (the Linux console's has not)
        Looks want;
    };
    // 256 colours: every attribute as it is, bright backgrounds included.
    const Looks exact{{kBrightYellow, kCyan}, {kBrightYellow, kGrey}, {kBlack, kCyan},
                      {kBrightCyan, kGrey},   {kBrightYellow, kBlue}, {kBrightCyan, kBlue}};
    const Case cases[] = {
        {"xterm-256color", true, exact},
        {"tmux-256color", true, exact},
        {"screen-256color", true, exact},
        // 8 colours: a bright background shows as its dark twin, a bright foreground as bold.
        {"linux",
         false,
         {{kYellow, kCyan, true},
          {kYellow, kBlack, true},
          {kBlack, kCyan},
          {kCyan, kBlack, true},
          {kYellow, kBlue, true},
          {kCyan, kBlue, true}}},
        // No colours: the monochrome scheme in bold, underline and reverse.
        {"xterm-mono",
         true,
         {{-1, -1, true, false, true},
          {-1, -1, true, true, false},
          {-1, -1, false, false, true},
          {-1, -1, false, true, false},
          {-1, -1, true, false, false},
          {-1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        TmuxSession tmux(80, 25, Command(std::string("env TERM=") + c.term));
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(TmuxSession::WaitUntil([&] {
            return KeyBarShown(tmux) && tmux.AlternateScreenOn() == c.alternate_screen;
        })) << tmux.Capture()
            << tmux.AlternateScreenOn();
        const Looks got = ReadLooks(tmux, c.want);
        EXPECT_EQ(got.cursor_diff, c.want.cursor_diff);
        EXPECT_EQ(got.echo_diff, c.want.echo_diff);
        EXPECT_EQ(got.cursor, c.want.cursor);
        EXPECT_EQ(got.echo, c.want.echo);
        EXPECT_EQ(got.diff, c.want.diff);
        EXPECT_EQ(got.byte, c.want.byte);
        // Whatever the terminal can show, the six stay apart.
        const std::set<Look> apart = {got.cursor_diff, got.echo_diff, got.cursor,
                                      got.echo,        got.diff,      got.byte};
        EXPECT_EQ(apart.size(), 6u);

        tmux.SendKeys({"F10"});
        ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); }))
            << tmux.Capture();
        EXPECT_TRUE(Shows(tmux, "zrv exit 0, modes kept"));
        EXPECT_FALSE(tmux.AlternateScreenOn());
        EXPECT_TRUE(tmux.CursorVisible());
        EXPECT_EQ(tmux.Display("#{keypad_cursor_flag} #{keypad_flag} #{mouse_sgr_flag}"), "0 0 0");
        if (c.alternate_screen) {
            EXPECT_TRUE(Shows(tmux, kShellText));
        }
    }
}

// A terminal type that cannot be used is refused with a clear line and status 1, before
// anything is sent to the terminal.
TEST_F(TerminalTypes, AnUnusableTypeIsRefusedWithALineAndStatusOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"env -u TERM", "zrv: the terminal type is not set (TERM is unset or empty)"},
        {"env TERM=", "zrv: the terminal type is not set (TERM is unset or empty)"},
        {"env TERM=no-such-terminal",
         "zrv: the terminal type \"no-such-terminal\" (TERM) is not known on this system"},
        {"env TERM=dumb", "zrv: the terminal type \"dumb\" (TERM) cannot place the cursor"},
    };
    for (const auto& [env, message] : cases) {
        SCOPED_TRACE(env);
        TmuxSession tmux(100, 25, Command(env));
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); }))
            << tmux.Capture();
        EXPECT_TRUE(Shows(tmux, std::string(message) + "\n")) << tmux.Capture();
        EXPECT_TRUE(Shows(tmux, "zrv exit 1, modes kept"));
        EXPECT_TRUE(Shows(tmux, kShellText));
        EXPECT_FALSE(tmux.AlternateScreenOn());
    }
}

}  // namespace
