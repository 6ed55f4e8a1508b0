// "+", "-" and pattern searches over real sparse files: the holes both files share are not
// read, and the hits are those of reading every byte. On a file system that reports no holes
// these tests are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/headless_driver.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/screen_text.h"
#include "view/file_window.h"

namespace {

constexpr int64_t kSize = int64_t{5} << 30;

// True when the file system reports the start of the file as a hole.
bool HolesReported(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    const off_t data = ::lseek(fd, 0, SEEK_DATA);
    ::close(fd);
    return data != 0;
}

struct CountedRun {
    HeadlessResult result;
    int64_t bytes_read = 0;
};

CountedRun RunCounted(const std::string& a, const std::string& b, const std::string& script) {
    auto bytes = std::make_shared<int64_t>(0);
    HeadlessConfig config;
    config.args = {"zrv", a, b};
    config.keys = ScriptSteps(script);
    config.adjust_file_ops = [bytes](FileOps& ops) {
        auto real_read = ops.read;
        ops.read = [bytes, real_read](FileHandle handle, void* buffer, int64_t count,
                                      FileFailure* failure) {
            const int64_t got = real_read(handle, buffer, count, failure);
            if (got > 0) *bytes += got;
            return got;
        };
    };
    CountedRun run{RunHeadless(std::move(config)), 0};
    run.bytes_read = *bytes;
    return run;
}

int64_t Cursor(const CountedRun& run, PaneId p) { return OffsetUnderCursor(*run.result.state, p); }

struct SparsePair {
    ScratchFolder dir;
    std::string a;
    std::string b;
    // Two files of 5 GiB that hold data only in their last MiB (B's differing once there).
    SparsePair() {
        std::vector<std::pair<int64_t, uint8_t>> tail;
        for (int64_t at = kSize - 1048576; at < kSize; at += 4096) tail.emplace_back(at, 0x5A);
        a = dir.Sparse("a.bin", kSize, tail);
        tail.emplace_back(kSize - 1000, 0x77);
        b = dir.Sparse("b.bin", kSize, tail);
    }
};

TEST(SparseSearch, StepsOverSharedHolesReadOnlyTheData) {
    SparsePair files;
    if (!HolesReported(files.a)) GTEST_SKIP() << "this file system reports no holes";
    const CountedRun next = RunCounted(files.a, files.b, "+ F10");
    ASSERT_EQ(next.result.exit_code, 0);
    EXPECT_EQ(Cursor(next, kUpperPane), kSize - 1000);
    EXPECT_EQ(Cursor(next, kLowerPane), kSize - 1000);
    // The windows at the start and the tail: a few MiB of 5 GiB.
    EXPECT_LT(next.bytes_read, 8 * 1048576);

    const CountedRun back = RunCounted(files.a, files.b, "C-End - - @end Enter F10");
    ASSERT_EQ(back.result.exit_code, 0);
    EXPECT_EQ(Cursor(back, kUpperPane), kSize - 1000);
    EXPECT_TRUE(ScreenShows(back.result.screen_at("end"), "Target not found"));
    EXPECT_LT(back.bytes_read, 8 * 1048576);
}

TEST(SparsePatternSearch, AFailedSearchReadsOnlyTheDataAndZerosAreFoundInAHole) {
    SparsePair files;
    if (!HolesReported(files.a)) GTEST_SKIP() << "this file system reports no holes";
    struct Case {
        const char* what;
        std::string script;
        int64_t cursor;  // where the upper cursor ends
        bool not_found;
        int64_t most_read;
    };
    const std::vector<Case> cases = {
        {"no such bytes", "F7 =5A5B Enter @end Enter F10", 0, true, 8 * 1048576},
        {"the bytes at the data", "F7 =5A00 Enter @end F10", kSize - 1048576, false, 8 * 1048576},
        {"zeros from a hole", "Right F7 =00000000 Enter @end F10", 1, false, 8 * 1048576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CountedRun run = RunCounted(files.a, files.b, c.script);
        ASSERT_EQ(run.result.exit_code, 0);
        EXPECT_EQ(Cursor(run, kUpperPane), c.cursor);
        EXPECT_EQ(ScreenShows(run.result.screen_at("end"), "Target not found"), c.not_found);
        EXPECT_LT(run.bytes_read, c.most_read);
    }
}

}  // namespace
