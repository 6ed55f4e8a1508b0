// The read-only mode: `zrv --read-only FILE1 FILE2` opens every shown file for reading only;
// F4 and Shift-F4 write nothing and say why, Shift-F10 sets no time, F2 still writes reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "program_state.h"
#include "support/file_times.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/screen_text.h"
#include "view/file_window.h"

namespace {

constexpr const char* kReadOnlyLine = "Read-only: started with --read-only";

TEST(ReadOnly, TheOptionIsTakenOnlyAsTheFirstWord) {
    const struct {
        std::vector<std::string> words;
        bool read_only;
        const char* first;
        const char* second;
    } cases[] = {
        {{"zrv", "--read-only", "a", "b"}, true, "a", "b"},
        {{"zrv", "--read-only", "--", "--help", "-b"}, true, "--help", "-b"},
        {{"zrv", "--read-only", "a"}, true, "a", ""},
        {{"zrv", "a", "--read-only"}, false, "a", "--read-only"},
        {{"zrv", "--", "--read-only", "b"}, false, "--read-only", "b"},
        {{"zrv", "a", "b"}, false, "a", "b"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.words);
        EXPECT_EQ(line.mode, RunMode::Browse) << c.words[1];
        EXPECT_EQ(line.read_only, c.read_only) << c.words[1];
        EXPECT_EQ(line.first, c.first) << c.words[1];
        EXPECT_EQ(line.second, c.second) << c.words[1];
    }
}

// What the file layer was asked: every open with its access, and every time set.
struct FileCalls {
    std::vector<std::pair<std::string, FileAccess>> opens;
    int times_set = 0;
    bool OpenedForWriting(const std::string& name) const {
        for (const auto& [path, access] : opens) {
            if (path == name && access != FileAccess::Read) return true;
        }
        return false;
    }
    int OpensOf(const std::string& name) const {
        int n = 0;
        for (const auto& open : opens) n += open.first == name;
        return n;
    }
};

HeadlessResult RunWatched(std::vector<std::string> args, const std::string& script,
                          const std::shared_ptr<FileCalls>& calls) {
    HeadlessConfig config;
    config.args = std::move(args);
    config.keys = ScriptSteps(script);
    config.adjust_file_ops = [calls](FileOps& ops) {
        auto real_open = ops.open;
        ops.open = [calls, real_open](const char* path, FileAccess access, FileHandle* handle,
                                      FileFailure* failure) {
            calls->opens.emplace_back(path, access);
            return real_open(path, access, handle, failure);
        };
        auto real_set_modified = ops.set_modified;
        ops.set_modified = [calls, real_set_modified](FileHandle handle, int64_t modified_ns,
                                                      FileFailure* failure) {
            ++calls->times_set;
            return real_set_modified(handle, modified_ns, failure);
        };
    };
    return RunHeadless(std::move(config));
}

bool ShowsReadOnlyLine(const TextScreen& screen) {
    for (int row = 0; row < screen.rows; ++row) {
        if (RowText(screen, row).find(kReadOnlyLine) != std::string::npos) return true;
    }
    return false;
}

// F4 and Shift-F4 on differing bytes, then Shift-F10: each writing key shows the line and
// gives the screen back as it was; nothing is written, no time is set, and no open of a shown
// file asks for writing. The same keys without the option write both bytes.
TEST(ReadOnly, TheWritingKeysWriteNothingAndSayWhy) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", "abcdef");
    const std::string b = dir.Write("b.bin", "xbcdeg");
    const timespec old_time{1000000000, 123456700};  // in the 100 ns steps Windows keeps too
    SetMTime(a, old_time);
    SetMTime(b, old_time);
    const std::string script =
        "@start F4 @edit 7 8 Enter @after_edit S-F4 @match Enter @after_match End S-F4 "
        "@match_end Enter S-F10";
    const auto calls = std::make_shared<FileCalls>();
    const HeadlessResult run = RunWatched({"zrv", "--read-only", a, b}, script, calls);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.keys_used, ScriptSteps(script).size());
    for (const char* box : {"edit", "match", "match_end"}) {
        EXPECT_EQ(run.modal_at(box), Modal::Message) << box;
        EXPECT_TRUE(ShowsReadOnlyLine(run.screen_at(box))) << box;
    }
    EXPECT_EQ(run.modal_at("after_edit"), Modal::Browsing);
    EXPECT_EQ(run.screen_at("after_edit"), run.screen_at("start"));
    EXPECT_EQ(run.screen_at("after_match"), run.screen_at("start"));
    EXPECT_EQ(dir.Read("a.bin"), std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e', 'f'}));
    EXPECT_EQ(dir.Read("b.bin"), std::vector<uint8_t>({'x', 'b', 'c', 'd', 'e', 'g'}));
    EXPECT_TRUE(SameTime(MTimeOf(a), old_time));
    EXPECT_TRUE(SameTime(MTimeOf(b), old_time));
    EXPECT_EQ(calls->times_set, 0);
    EXPECT_GE(calls->OpensOf(a), 1);
    EXPECT_GE(calls->OpensOf(b), 1);
    EXPECT_FALSE(calls->OpenedForWriting(a));
    EXPECT_FALSE(calls->OpenedForWriting(b));

    // Without the option the editor opens (no message: 7 8 Enter writes 78h) and Shift-F4
    // copies the other pane's byte at the line's end.
    const auto written = std::make_shared<FileCalls>();
    const HeadlessResult plain =
        RunWatched({"zrv", a, b}, "F4 @edit 7 8 Enter End S-F4 @match_end S-F10", written);
    ASSERT_EQ(plain.exit_code, 0);
    EXPECT_EQ(plain.modal_at("edit"), Modal::ByteEditor);
    EXPECT_FALSE(ShowsReadOnlyLine(plain.screen_at("match_end")));
    EXPECT_EQ(dir.Read("a.bin"), std::vector<uint8_t>({'x', 'b', 'c', 'd', 'e', 'g'}));
    EXPECT_TRUE(written->OpenedForWriting(a));
    EXPECT_GE(written->times_set, 1);
}

// A file loaded with F9 is opened for reading only too and refuses F4 the same way; F2 still
// writes its report, which is no shown file.
TEST(ReadOnly, F9LoadsForReadingOnlyAndF2StillWritesAReport) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", "abcdef");
    const std::string b = dir.Write("b.bin", "abcdeg");
    const std::string c = dir.Write("c.bin", "zzzzzz");
    const std::string out = dir.Path("report.txt");
    const std::string script =
        "F9 =" + c + " Enter @loaded F4 @edit Enter F2 =" + out + " Enter @reported F10";
    const auto calls = std::make_shared<FileCalls>();
    const HeadlessResult run = RunWatched({"zrv", "--read-only", a, b}, script, calls);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.keys_used, ScriptSteps(script).size());
    EXPECT_EQ(run.state->view.file[kUpperPane].FullPath, c);
    EXPECT_EQ(run.modal_at("loaded"), Modal::Browsing);
    EXPECT_EQ(run.modal_at("edit"), Modal::Message);
    EXPECT_TRUE(ShowsReadOnlyLine(run.screen_at("edit")));
    EXPECT_EQ(dir.Read("c.bin"), std::vector<uint8_t>(6, 'z'));
    EXPECT_GE(calls->OpensOf(c), 1);
    EXPECT_FALSE(calls->OpenedForWriting(c));
    EXPECT_TRUE(calls->OpenedForWriting(out));
    const std::vector<uint8_t> report = dir.Read("report.txt");
    EXPECT_FALSE(report.empty());
}

}  // namespace
