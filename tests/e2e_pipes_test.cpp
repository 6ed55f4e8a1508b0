// Pipes on a real terminal: a process substitution and a piped standard input are shown, the
// keys come from the terminal, and Ctrl-C while a pipe is read ends the program with the
// terminal as it was and the progress line erased.
#include <gtest/gtest.h>

#include <string>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

std::string Row(TmuxSession& tmux, size_t row) {
    const auto rows = tmux.CaptureRows();
    return row < rows.size() ? CapturedText(rows[row]) : std::string();
}

// bash runs the line (process substitution is bash's), then tells zrv's exit status.
std::string InBash(const std::string& line) {
    return "bash -c " + ShellQuote(line + "; echo \"zrv exit $?\"") + "; exec sleep 600";
}

TEST(EndToEnd, APipeIsShownAndTheKeysComeFromTheTerminal) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const std::string b = dir.Write("b.bin", "ABCDEFGHIJKLMNOPQRSTUVWXYz");
    const std::string zrv = ShellQuote(ZRV_BINARY);
    struct Case {
        const char* what;
        std::string line;
        std::string title;
    };
    const Case cases[] = {
        {"process substitution", zrv + " <(cat " + ShellQuote(a) + ") " + ShellQuote(b),
         "/dev/fd/"},
        {"standard input", "cat " + ShellQuote(a) + " | " + zrv + " /dev/stdin " + ShellQuote(b),
         "/dev/stdin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TmuxSession tmux(80, 25, InBash(c.line));
        ASSERT_TRUE(tmux.started());
        ASSERT_TRUE(TmuxSession::WaitUntil([&] {
            return Row(tmux, 0).rfind(c.title, 0) == 0 &&
                   Row(tmux, 1).find("ABCDEFGHIJKLMNOP") != std::string::npos &&
                   Row(tmux, 24).rfind("1Help", 0) == 0;
        })) << tmux.Capture();
        // "+" steps both panes to the one difference, at 19h: the keys reach the program.
        tmux.SendKeys({"+"});
        ASSERT_TRUE(TmuxSession::WaitUntil([&] {
            return Row(tmux, 0).find("00000019") != std::string::npos;
        })) << tmux.Capture();
        tmux.SendKeys({"F10"});
        ASSERT_TRUE(TmuxSession::WaitUntil([&] {
            return tmux.Capture().find("zrv exit 0") != std::string::npos;
        })) << tmux.Capture();
        EXPECT_FALSE(tmux.AlternateScreenOn());
    }
}

TEST(EndToEnd, CtrlCWhileAPipeIsReadEndsWithTheTerminalAsItWas) {
    ScratchFolder dir;
    const std::string b = dir.Write("b.bin", "abc");
    // A writer that goes on until the reader is gone, slowly enough that the progress line comes
    // up. Both shells outlive the Ctrl-C (a trap that does nothing; the programs they start get
    // the signal's default back), so that the inner one tells how zrv ended. The loop ends on
    // the first write that fails: a shell that sees its child end normally at a Ctrl-C takes the
    // signal as handled and goes on looping, and `while :` would then keep the pipeline alive.
    const std::string pipeline = "while head -c 300000 /dev/zero; do sleep 0.05; done | " +
                                 ShellQuote(ZRV_BINARY) + " /dev/stdin " + ShellQuote(b);
    TmuxSession tmux(80, 25,
                     "trap : INT; bash -c " +
                         ShellQuote("trap : INT; " + pipeline + "; echo \"zrv exit $?\"") +
                         "; exec sleep 600");
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return tmux.Capture().find(" MiB read") != std::string::npos;
    })) << tmux.Capture();
    EXPECT_FALSE(tmux.AlternateScreenOn());
    tmux.SendKeys({"C-c"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return tmux.Capture().find("zrv exit 130") != std::string::npos;
    })) << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("MiB read"), std::string::npos) << tmux.Capture();
    EXPECT_FALSE(tmux.AlternateScreenOn());
}

}  // namespace
