// The exit that gives the files their old modification times back (Shift-F10): only a file this
// program wrote to, and only while its time and size are still the ones that write left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "program_state.h"
#include "support/file_times.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/screen_text.h"

namespace {

constexpr timespec kFirstTime = {1000000000, 123456789};
constexpr timespec kSecondTime = {1100000000, 987654321};
constexpr timespec kOtherProgramsTime = {1200000000, 5};

struct Files {
    ScratchFolder dir;
    std::string a = dir.Write("a", "first file");
    std::string b = dir.Write("b", "second file");
    Files() {
        SetMTime(a, kFirstTime);
        SetMTime(b, kSecondTime);
    }
};

// Another program writes a byte at the start and sets the time.
void ChangeAsAnotherProgram(const std::string& name, char byte) {
    const int fd = ::open(name.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, &byte, 1, 0), 1);
    ::close(fd);
    SetMTime(name, kOtherProgramsTime);
}

// A session over the two files; the script holds the keys the commands pressed later read.
std::unique_ptr<HeadlessSession> Start(const Files& f, std::string_view script,
                                       std::function<void(FileOps&)> adjust = nullptr) {
    HeadlessConfig config;
    config.args = {"zrv", f.a, f.b};
    config.keys = ScriptSteps(script);
    config.adjust_file_ops = std::move(adjust);
    auto session = StartHeadlessSession(std::move(config));
    if (session->ended) throw std::runtime_error("start-up ended");
    return session;
}

// Another program appends to the file within the same tick of a coarse file-system clock as
// the program's own write: the time stays the one that write left.
void AppendWithinTheSameTick(const std::string& name) {
    const timespec written = MTimeOf(name);
    const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "+", 1), 1);
    ::close(fd);
    SetMTime(name, written);
}

// The first file edited by the program; then, or instead, changed by another program.
TEST(StampRestore, AChangeByAnotherProgramKeepsItsTime) {
    enum class Change { None, Rewrite, AppendInTheSameTick };
    struct Case {
        const char* what;
        bool edited;          // the program wrote to the first file (F4)
        Change change_after;  // what another program did after that
        bool restored;
    };
    const std::vector<Case> cases = {
        {"edited", true, Change::None, true},
        {"edited, then changed by another program", true, Change::Rewrite, false},
        {"changed by another program only", false, Change::Rewrite, false},
        {"edited, then lengthened within the same tick", true, Change::AppendInTheSameTick, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f;
        auto session = Start(f, "=46 Enter");
        if (c.edited) {
            ASSERT_TRUE(session->Press(key::F4));
        }
        const timespec edited = MTimeOf(f.a);
        if (c.change_after == Change::Rewrite) ChangeAsAnotherProgram(f.a, 'X');
        if (c.change_after == Change::AppendInTheSameTick) AppendWithinTheSameTick(f.a);
        EXPECT_FALSE(session->Press(key::ShiftF10));
        EXPECT_EQ(session->result.exit_code, 0);

        const std::vector<uint8_t> content = f.dir.Read("a");
        EXPECT_EQ(content[0], c.change_after == Change::Rewrite ? 'X' : c.edited ? 'F' : 'f');
        const timespec now = MTimeOf(f.a);
        if (c.restored) {
            EXPECT_TRUE(SameTime(now, kFirstTime));
        } else if (c.change_after == Change::Rewrite) {
            EXPECT_TRUE(SameTime(now, kOtherProgramsTime));
        } else {
            EXPECT_TRUE(SameTime(now, edited));
        }
        EXPECT_TRUE(SameTime(MTimeOf(f.b), kSecondTime));
    }
}

// Setting a time needs the file's owner: for anyone else the failure is not reported, the run
// ends as usual and the file keeps the time of the edit.
TEST(StampRestore, ATimeThatCannotBeSetIsLeftSilently) {
    Files f;
    auto session = Start(f, "=46 Enter", [](FileOps& ops) {
        ops.set_modified = [](FileHandle, int64_t, FileFailure* failure) {
            *failure = FailureFromErrno(EPERM);
            return false;
        };
    });
    ASSERT_TRUE(session->Press(key::F4));
    const timespec edited = MTimeOf(f.a);
    ASSERT_FALSE(SameTime(edited, kFirstTime));
    EXPECT_FALSE(session->Press(key::ShiftF10));
    EXPECT_EQ(session->result.exit_code, 0);
    for (const TextScreen& screen : session->result.at_wait) {
        EXPECT_FALSE(ScreenShows(screen, "error"));
    }
    EXPECT_TRUE(SameTime(MTimeOf(f.a), edited));
}

// After F9 the loaded file gets back the time it had when it was loaded; the file it replaced
// keeps the time of its edit.
TEST(StampRestore, ALoadedFileGetsTheTimeItHadWhenLoaded) {
    Files f;
    const std::string c = f.dir.Write("c", "loaded file");
    const timespec loaded_time = {1300000000, 4321};
    SetMTime(c, loaded_time);
    const HeadlessResult run = RunZrv(
        f.a, f.b,
        ScriptWords({"F4", "=46", "Enter", "F9", "=" + c, "Enter", "F4", "=4c", "Enter", "S-F10"}));
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(f.dir.Read("a")[0], 'F');
    EXPECT_EQ(f.dir.Read("c")[0], 'L');
    EXPECT_TRUE(SameTime(MTimeOf(c), loaded_time));
    EXPECT_FALSE(SameTime(MTimeOf(f.a), kFirstTime));
    EXPECT_TRUE(SameTime(MTimeOf(f.b), kSecondTime));
}

}  // namespace
