// Editing on a real terminal: a byte changed with F4 inside tmux is in the file afterwards, and
// a file the user may not write is refused with "Disk I/O error" and stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_times.h"
#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

constexpr const char* kDropPrivileges = "setpriv --reuid=65534 --regid=65534 --clear-groups";

bool Shows(TmuxSession& tmux, const std::string& text) {
    for (const CapturedRow& row : tmux.CaptureRows()) {
        if (CapturedText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

bool RowHas(TmuxSession& tmux, int row, const std::string& text) {
    const std::vector<CapturedRow> rows = tmux.CaptureRows();
    return static_cast<int>(rows.size()) > row &&
           CapturedText(rows[row]).find(text) != std::string::npos;
}

// Runs the command line, then reports its exit status and stays.
std::string ThenReport(const std::string& command) {
    return command + "; echo \"zrv exit $?\"; exec sleep 600";
}

// F4, the digits 7 and 1, Enter on the first byte.
void EditFirstByte(TmuxSession& tmux) {
    tmux.SendKeys({"F4"});
    tmux.SendText("71");
    tmux.SendKeys({"Enter"});
}

TEST(EndToEnd, AByteEditedWithF4IsInTheFile) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", "0123456789abcdef01234");
    const std::string b = dir.Write("b.bin", "0123456789abcdef01234");
    TmuxSession tmux(
        80, 25, ThenReport(ShellQuote(ZRV_BINARY) + " " + ShellQuote(a) + " " + ShellQuote(b)));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowHas(tmux, 1, "30 31 32"); }))
        << tmux.Capture();

    EditFirstByte(tmux);
    // The row shows the byte in hex and as its character; the wait ends on both.
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return RowHas(tmux, 1, "71 31 32") && RowHas(tmux, 1, "q123456789abcdef");
    })) << tmux.Capture();
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); }));
    EXPECT_TRUE(Shows(tmux, "zrv exit 0"));

    const std::vector<uint8_t> content = dir.Read("a.bin");
    EXPECT_EQ(std::string(content.begin(), content.end()), "q123456789abcdef01234");
    const std::vector<uint8_t> other = dir.Read("b.bin");
    EXPECT_EQ(std::string(other.begin(), other.end()), "0123456789abcdef01234");
}

// Root may write a file of mode 0444, so the refusal is made real: the program and the files lie
// in a folder of mode 0755 owned by root, and the program runs as the user nobody.
TEST(EndToEnd, AFileTheUserMayNotWriteIsRefused) {
    if (std::system((std::string(kDropPrivileges) + " true >/dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << "cannot drop privileges with setpriv (not root, or no setpriv)";
    }
    ScratchFolder dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    const std::string binary = dir.Path("zrv");
    std::filesystem::copy_file(ZRV_BINARY, binary);
    ASSERT_EQ(::chmod(binary.c_str(), 0755), 0);
    const std::string a = dir.Write("a.bin", "0123456789abcdef01234");
    const std::string b = dir.Write("b.bin", "0123456789abcdef01234");
    ASSERT_EQ(::chmod(a.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(b.c_str(), 0644), 0);
    const timespec old_time = {1000000000, 123456789};
    SetMTime(a, old_time);
    const std::string as_nobody = std::string(kDropPrivileges) + " ";
    if (std::system((as_nobody + "sh -c " +
                     ShellQuote("test -r " + ShellQuote(a) + " && ! test -w " + ShellQuote(a)))
                        .c_str()) != 0) {
        GTEST_SKIP() << "the user nobody cannot read the file or may write it here";
    }

    TmuxSession tmux(
        80, 25,
        ThenReport(as_nobody + ShellQuote(binary) + " " + ShellQuote(a) + " " + ShellQuote(b)));
    ASSERT_TRUE(tmux.started());
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return RowHas(tmux, 1, "30 31 32"); }))
        << tmux.Capture();
    EditFirstByte(tmux);
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "Disk I/O error"); }))
        << tmux.Capture();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return !Shows(tmux, "Disk I/O error") && RowHas(tmux, 1, "30 31 32");
    })) << tmux.Capture();
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return Shows(tmux, "zrv exit"); }));
    EXPECT_TRUE(Shows(tmux, "zrv exit 0"));

    const std::vector<uint8_t> content = dir.Read("a.bin");
    EXPECT_EQ(std::string(content.begin(), content.end()), "0123456789abcdef01234");
    EXPECT_TRUE(SameTime(MTimeOf(a), old_time));
}

}  // namespace
