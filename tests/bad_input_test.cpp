// Input a careful user still meets: files that shrink, grow or vanish while they are shown,
// files of 5 GiB and of more than 1 TiB, a block device, and names with blanks, quotes,
// newlines, escape characters and bytes that are not UTF-8. Each gives a clear screen or
// message, and nothing is lost: no file is written, the program goes on or ends as asked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "frame/main_loop.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/run_binary.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "system/name_text.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the keys' passes of the main loop in a session (a box reads its keys from the list too).
int Keys(HeadlessSession& session, const std::string& script) {
    return session.RunSteps(ScriptSteps(script), [](ProgramState& state) {
        for (;;) RunKeyPass(state, ReadKeyCode(state));
    });
}

// The file layer's writes and opens for writing, counted.
struct WriteSpy {
    int writes = 0;
    int opened_for_writing = 0;
};

void SpyOnWrites(FileOps& ops, WriteSpy* spy) {
    ops.write = [spy, write = ops.write](FileHandle handle, const void* buffer, int64_t count,
                                         FileFailure* failure) {
        ++spy->writes;
        return write(handle, buffer, count, failure);
    };
    ops.open = [spy, open = ops.open](const char* path, FileAccess access, FileHandle* handle,
                                      FileFailure* failure) {
        if (access != FileAccess::Read) ++spy->opened_for_writing;
        return open(path, access, handle, failure);
    };
}

// A file that changes under the program while it shows it. The panes keep the size measured
// at the start: bytes the file lost show as past its end (blank, marked different), bytes it
// gained are never shown nor found, and a file whose name is gone still shows what its open
// handle reads, while a search, which opens the file again by its name, says it cannot.
TEST(ChangingFiles, AFileThatShrinksGrowsOrVanishesWhileShown) {
    struct Case {
        const char* what;
        void (*change)(const std::string& upper);
        const char* keys;      // after the change, ending at @end
        std::string message;   // shown at @end ("" for none)
        int64_t cursor;        // the upper cursor at the end
        bool blank_at_cursor;  // the byte under the cursor shows as past the end
    };
    // Files larger than a window, so that moving to their end reads them again.
    const Case cases[] = {
        {"shrinks: the end shows blank",
         [](const std::string& a) { ASSERT_EQ(truncate(a.c_str(), 1000), 0); }, "C-End @end", "",
         99999, true},
        {"shrinks: a step ends at the real end",
         [](const std::string& a) { ASSERT_EQ(truncate(a.c_str(), 1000), 0); }, "+ @end",
         "Target not found", 0, false},
        {"shrinks to nothing", [](const std::string& a) { ASSERT_EQ(truncate(a.c_str(), 0), 0); },
         "C-End @end", "", 99999, true},
        {"grows: the end stays where it was",
         [](const std::string& a) { std::ofstream(a, std::ios::app) << std::string(3000, 'G'); },
         "C-End @end", "", 99999, false},
        {"vanishes: browsing goes on", [](const std::string& a) { std::remove(a.c_str()); },
         "C-End C-Home PgDn*200 @end", "", 35200, false},
        {"vanishes: a search cannot open it", [](const std::string& a) { std::remove(a.c_str()); },
         "+ @end", "Unable to open file", 0, false},
        {"replaced by another file",
         [](const std::string& a) {
             const std::string twin = a + ".new";
             std::ofstream(twin) << "other";
             std::rename(twin.c_str(), a.c_str());
         },
         "F7 =41 Enter @end", "Unable to open file", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        Bytes upper = CountingBytes(100000);
        Bytes lower = upper;
        lower[60000] ^= 1;
        const std::string a = dir.Write("a.bin", upper);
        const std::string b = dir.Write("b.bin", lower);
        WriteSpy spy;
        HeadlessConfig config;
        config.args = {"zrv", a, b};
        config.adjust_file_ops = [&spy](FileOps& ops) { SpyOnWrites(ops, &spy); };
        auto session = StartHeadlessSession(std::move(config));
        ASSERT_FALSE(session->ended);
        c.change(a);
        EXPECT_EQ(Keys(*session, c.keys), kKeysExhaustedExit);
        const TextScreen& end = session->result.screen_at("end");
        if (c.message.empty()) {
            EXPECT_EQ(session->result.modal_at("end"), Modal::Browsing);
        } else {
            EXPECT_TRUE(ScreenShows(end, c.message)) << c.message;
        }
        ProgramState& state = session->state();
        EXPECT_EQ(OffsetUnderCursor(state, kUpperPane), c.cursor);
        EXPECT_EQ(state.view.file[kUpperPane].FileSize, 100000) << "the size shown stays";
        const PaneState& pane = state.view.pane[kUpperPane];
        if (c.message.empty()) {
            EXPECT_EQ(CharAt(end, HexCol(pane.CursorCol), pane.CursorRow) == ' ',
                      c.blank_at_cursor);
        }
        EXPECT_EQ(spy.writes, 0);
        EXPECT_EQ(spy.opened_for_writing, 0);
        // The other file is as it was, and the program still quits normally.
        EXPECT_EQ(dir.Read("b.bin"), lower);
        EXPECT_EQ(Keys(*session, "Esc F10"), 0);
    }
}

// A file name of the test's making that the file system may refuse to make so large.
std::string SparseOrSkip(const ScratchFolder& dir, const std::string& name, int64_t size,
                         const std::vector<std::pair<int64_t, uint8_t>>& bytes, std::string* why) {
    const std::string full = dir.Path(name);
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        *why = "cannot create " + full;
        return "";
    }
    if (::ftruncate(fd, size) != 0) {
        *why = "the file system refuses a file of " + std::to_string(size) + " bytes (errno " +
               std::to_string(errno) + ")";
        ::close(fd);
        return "";
    }
    for (const auto& [offset, value] : bytes) {
        if (::pwrite(fd, &value, 1, offset) != 1) *why = "cannot write into the sparse file";
    }
    ::close(fd);
    return why->empty() ? full : "";
}

// Offsets beyond 32 bits: 5 GiB, and 2 TiB where the file system allows it.
TEST(BigFiles, FilesOfFiveGigabytesAndMoreThanATerabyte) {
    struct Case {
        const char* what;
        int64_t size;
        const char* last_line;  // the address of the last page's last line
        const char* go_to;      // typed into the go-to field for the last byte
    };
    const Case cases[] = {
        {"5 GiB", int64_t{5} << 30, "13FFFFFF0:", "13FFFFFFF"},
        {"2 TiB", int64_t{2} << 40, "1FFFFFFFFF0:", "1FFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        std::string why;
        const std::string a = SparseOrSkip(dir, "a.bin", c.size, {{c.size - 1, 'Z'}}, &why);
        const std::string b =
            a.empty() ? "" : SparseOrSkip(dir, "b.bin", c.size, {{c.size - 100, 'Y'}}, &why);
        if (a.empty() || b.empty()) GTEST_SKIP() << why;
        const HeadlessResult end = RunScript(a, b, "C-End @end C-Home - @minus Enter F10");
        ASSERT_EQ(end.exit_code, 0);
        EXPECT_TRUE(ScreenShows(end.screen_at("end"), c.last_line));
        EXPECT_TRUE(ScreenShows(end.screen_at("end"), "100%"));
        EXPECT_EQ(CharAt(end.screen_at("end"), CharCol(15), end.state->geo.LastRow[kUpperPane]),
                  'Z');
        EXPECT_TRUE(ScreenShows(end.screen_at("minus"), "Target not found"));
        for (const std::string& typed : {std::string(c.go_to), std::string("FFFFFFFFFFF")}) {
            const HeadlessResult go = RunScript(a, b, "F5 =" + typed + " Enter F10");
            ASSERT_EQ(go.exit_code, 0);
            EXPECT_EQ(OffsetUnderCursor(*go.state, kUpperPane), c.size - 1) << typed;
        }
        // "+" from the last byte's place back near the start finds the lower file's Y.
        const HeadlessResult step = RunScript(a, b, "C-End Up*7 + F10");
        ASSERT_EQ(step.exit_code, 0);
        EXPECT_EQ(OffsetUnderCursor(*step.state, kLowerPane), c.size - 100);
    }
}

// A block device: a loop device over an image, measured by seeking to its end and read like a
// file. Needs losetup and the right to set up and open loop devices.
class LoopDevice {
  public:
    explicit LoopDevice(const std::string& image) {
        const std::string command = "losetup --find --show --read-only " + image + " 2>/dev/null";
        if (FILE* out = popen(command.c_str(), "r")) {
            char line[256] = {};
            if (fgets(line, sizeof line, out) != nullptr) device_ = line;
            pclose(out);
        }
        while (!device_.empty() && (device_.back() == '\n' || device_.back() == ' ')) {
            device_.pop_back();
        }
    }
    ~LoopDevice() {
        if (!device_.empty()) {
            const std::string command = "losetup --detach " + device_ + " 2>/dev/null";
            if (std::system(command.c_str()) != 0) std::fprintf(stderr, "losetup -d failed\n");
        }
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;
    const std::string& device() const { return device_; }

  private:
    std::string device_;
};

// Empty when the loop device can be used here; else why not, for GTEST_SKIP.
std::string WhyUnusable(const LoopDevice& loop) {
    if (loop.device().empty()) return "losetup refused to set up a loop device";
    struct stat info {};
    if (::stat(loop.device().c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) {
        return loop.device() + " is not a block device here";
    }
    const int probe = ::open(loop.device().c_str(), O_RDONLY);
    if (probe < 0) return "cannot open " + loop.device() + " for reading";
    ::close(probe);
    return "";
}

TEST(BlockDevice, ALoopDeviceIsShownAndComparedLikeAFile) {
    ScratchFolder dir;
    Bytes image = CountingBytes(1 << 20);
    image[(1 << 20) - 1] = 0xEE;
    const std::string image_name = dir.Write("disk.img", image);
    Bytes copy = image;
    copy[700000] ^= 0x55;
    const std::string copy_name = dir.Write("copy.img", copy);
    LoopDevice loop(image_name);
    const std::string unusable = WhyUnusable(loop);
    if (!unusable.empty()) GTEST_SKIP() << unusable;

    const HeadlessResult end = RunScript(loop.device(), copy_name, "C-End @end C-Home + F10");
    ASSERT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.state->view.file[kUpperPane].FileSize, 1 << 20);
    EXPECT_EQ(CharAt(end.screen_at("end"), CharCol(15), end.state->geo.LastRow[kUpperPane]), 0xEE);
    EXPECT_EQ(OffsetUnderCursor(*end.state, kUpperPane), 700000);
    // The device against the image it shows: nothing differs.
    const HeadlessResult same = RunScript(loop.device(), image_name, "+ @end Enter F10");
    ASSERT_EQ(same.exit_code, 0);
    EXPECT_TRUE(ScreenShows(same.screen_at("end"), "Target not found"));
    EXPECT_EQ(dir.Read("disk.img"), image);
}

// A report never goes to the image a compared loop device reads: by its name in the report
// mode and in the F2 box, or as standard output. The image keeps every byte.
TEST(BlockDevice, AReportOntoTheImageOfAComparedLoopDeviceIsRefused) {
    ScratchFolder dir;
    const Bytes image = CountingBytes(1 << 16);
    const std::string image_name = dir.Write("disk.img", image);
    Bytes other = image;
    other[5000] ^= 0x55;
    const std::string other_name = dir.Write("other.img", other);
    LoopDevice loop(image_name);
    const std::string unusable = WhyUnusable(loop);
    if (!unusable.empty()) GTEST_SKIP() << unusable;

    const BinaryRun named = RunBinary({"--report", image_name, loop.device(), other_name});
    EXPECT_EQ(named.exit_code, 2);
    EXPECT_EQ(named.error_output.rfind("Unable to create file " + image_name, 0), 0u)
        << named.error_output;
    EXPECT_EQ(std::count(named.error_output.begin(), named.error_output.end(), '\n'), 1);
    EXPECT_EQ(named.output, "");
    EXPECT_EQ(dir.Read("disk.img"), image);

    const BinaryRun appended =
        RunBinary({"--report", "-", other_name, loop.device()}, "", image_name, true);
    EXPECT_EQ(appended.exit_code, 2);
    EXPECT_EQ(appended.error_output, "Standard output is one of the compared files\n");
    EXPECT_EQ(dir.Read("disk.img"), image);

    const HeadlessResult boxed = RunZrvWords(
        {loop.device(), "other.img"},
        ScriptWords({"F2", "=disk.img", "Enter", "@refused", "Enter", "F10"}), dir.path);
    EXPECT_EQ(boxed.exit_code, 0);
    EXPECT_TRUE(ScreenShows(boxed.screen_at("refused"), "Unable to create file"));
    EXPECT_EQ(dir.Read("disk.img"), image);
}

// Names the shell hands over whole: each opens, its title shows it safely, and a missing one
// is named in the message with every byte that is not printable ASCII as \xHH.
TEST(OddNames, BlanksQuotesNewlinesEscapesAndOtherBytes) {
    struct Case {
        const char* what;
        std::string name;
        std::string message;  // the name as the message writes it
    };
    const Case cases[] = {
        {"blanks", "my file  name.bin", "my file  name.bin"},
        {"quotes", "it's \"quoted\".bin", "it's \"quoted\".bin"},
        {"a newline", "two\nlines.bin", "two\\x0Alines.bin"},
        {"a tab and a carriage return", "a\tb\rc.bin", "a\\x09b\\x0Dc.bin"},
        {"an escape sequence", "red\x1b[31mname", "red\\x1B[31mname"},
        {"a byte that is not UTF-8", "caf\xE9.bin", "caf\\xE9.bin"},
        {"a leading dash", "-rf", "-rf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const std::string file = dir.Write(c.name, "hello");
        const std::string other = dir.Write("other.bin", "hellO");
        const HeadlessResult run = RunScript(file, other, "F7 @box Esc @end F10");
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.state->view.file[kUpperPane].BareName, c.name);
        EXPECT_EQ(RowText(run.screen_at("end"), 0, 0, 33),
                  PaneTitle(file) + std::string(34 - PaneTitle(file).size(), ' '));
        EXPECT_TRUE(ScreenShows(run.screen_at("box"), "Search " + NameToScreenBytes(c.name)));

        const std::string missing = dir.Path("gone " + c.name);
        const BinaryRun refused = RunBinary({"--", missing, other});
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_EQ(refused.error_output, "File not found " + dir.path + "/gone " + c.message + "\n");
    }
}

}  // namespace
