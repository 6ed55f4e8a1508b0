// What F2 writes, byte for byte: the worked example of OLD.BIN and NEW.BIN, identical files,
// files that differ only in length, one difference, short and long driving files, more lines
// than the line buffer holds, the buffer written out exactly when full, and files that change
// size before or during the comparison.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "commands/report_lines.h"
#include "frame/main_loop.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/report_fixture.h"
#include "view/pane_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string ReportOf(const ScratchFolder& dir, const std::string& first, const std::string& second,
                     HeadlessConfig config = {}) {
    config.args = {"zrv", first, second};
    config.keys = ReportKeysThenQuit(dir.Path("out.txt"));
    const size_t keys = config.keys.size();
    const HeadlessResult run = RunHeadless(std::move(config));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.keys_used, keys);
    return TextOf(dir.Read("out.txt"));
}

// The 20 bytes 00h-13h, and the same 18 first bytes with FFh at 5 and 41h at 16.
TEST(ReportContent, TheWorkedExample) {
    ScratchFolder dir;
    Bytes old_bytes = CountingBytes(20);
    Bytes new_bytes(old_bytes.begin(), old_bytes.begin() + 18);
    new_bytes[5] = 0xFF;
    new_bytes[16] = 0x41;
    const std::string old_bin = dir.Write("OLD.BIN", old_bytes);
    const std::string new_bin = dir.Write("NEW.BIN", new_bytes);
    const std::string report = ReportOf(dir, old_bin, new_bin);
    EXPECT_EQ(report,
              "Comparing OLD.BIN and NEW.BIN\r\n"
              "00000005: 05 FF\r\n"
              "00000010: 10 41\r\n"
              "\r\n"
              "2 differences found\r\n"
              "\r\n"
              "File " +
                  dir.Path("OLD.BIN") + " is longer\r\n");
    // 122 bytes with the full path C:\WORK\OLD.BIN of 15 characters.
    EXPECT_EQ(report.size(), 122 - 15 + dir.Path("OLD.BIN").size());

    const std::string same = dir.Write("SAME.BIN", new_bytes);
    EXPECT_EQ(ReportOf(dir, new_bin, same),
              "Comparing NEW.BIN and SAME.BIN\r\nNo differences found\r\n");
}

Bytes Changed(Bytes bytes, const std::vector<size_t>& at) {
    for (size_t i : at) bytes[i] = static_cast<uint8_t>(~bytes[i]);
    return bytes;
}

Bytes ChangedRun(Bytes bytes, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) bytes[i] = static_cast<uint8_t>(bytes[i] + 1);
    return bytes;
}

TEST(ReportContent, ReportsAgreeWithTheReference) {
    const Bytes small = CountingBytes(18);
    const Bytes big = SeededBytes(25 * 32000 + 5000, 7);
    const Bytes large = SeededBytes(3 << 20, 8);
    Bytes sparse_changes = large;
    std::mt19937 rng(9);
    for (int k = 0; k < 30000; ++k) sparse_changes[rng() % large.size()] ^= 0x5A;
    struct Case {
        const char* what;
        Bytes first;
        Bytes second;
    };
    const std::vector<Case> cases = {
        {"identical files", small, small},
        {"the first longer, equal otherwise", CountingBytes(30), small},
        {"the second longer, equal otherwise", small, CountingBytes(30)},
        {"one difference", small, Changed(small, {9})},
        {"a driving file of 10 bytes", CountingBytes(10, 4), Changed(CountingBytes(12, 4), {0, 9})},
        {"one byte each, differing", Bytes{1}, Bytes{2}},
        {"a driving file of 25 x 32000 bytes and more",
         Changed(big, {0, 31999, 32000, 63999, 262143, 262144, 799999, 800000, big.size() - 1}),
         big},
        {"every byte of a long stretch differs", big, ChangedRun(big, 1000, 100000)},
        {"every byte differs", SeededBytes(70000, 3), SeededBytes(70000, 4)},
        {"differences all over several blocks", large, sparse_changes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const std::string a = dir.Write("a.bin", c.first);
        const std::string b = dir.Write("b.bin", c.second);
        EXPECT_EQ(ReportOf(dir, a, b), ReferenceReport(c.first, c.second, a, b));
    }
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", small);
    const std::string b = dir.Write("b.bin", Changed(small, {9}));
    EXPECT_EQ(ReportOf(dir, a, b),
              "Comparing a.bin and b.bin\r\n00000009: 09 F6\r\n\r\n1 differences found\r\n");
}

// Over 3854 differences in one block: the line buffer goes out when it holds 3854 lines of 17
// bytes (65518 bytes), and again at the end of the block; the order stays ascending.
TEST(ReportContent, TheLineBufferIsWrittenWhenFull) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(20000, 11);
    const Bytes second = ChangedRun(first, 100, 10000);
    const std::string a = dir.Write("a.bin", first);
    const std::string b = dir.Write("b.bin", second);
    auto sizes = std::make_shared<std::vector<int64_t>>();
    HeadlessConfig config;
    config.adjust_file_ops = [sizes](FileOps& ops) {
        const auto real_write = ops.write;
        ops.write = [sizes, real_write](FileHandle handle, const void* buffer, int64_t count,
                                        FileFailure* failure) {
            sizes->push_back(count);
            return real_write(handle, buffer, count, failure);
        };
    };
    EXPECT_EQ(ReportOf(dir, a, b, config), ReferenceReport(first, second, a, b));
    const std::string header = "Comparing a.bin and b.bin\r\n";
    const std::string closing = "\r\n10000 differences found\r\n";
    const std::vector<int64_t> want = {static_cast<int64_t>(header.size()),
                                       int64_t{kReportLineBufferSize},
                                       int64_t{kReportLineBufferSize}, (10000 - 2 * 3854) * 17,
                                       static_cast<int64_t>(closing.size())};
    EXPECT_EQ(*sizes, want);
}

// A file that shrinks once the comparison has begun ends it there (no line from a byte that
// was not read; the closing lines say where it ended); one that grows is compared only up to
// the size the panes show.
TEST(ReportContent, FilesThatChangeSizeDuringTheComparison) {
    const Bytes first = SeededBytes(1 << 20, 12);
    Bytes second = first;
    for (size_t i = 3; i < second.size(); i += 100) second[i] ^= 0x11;
    struct Case {
        const char* what;
        int64_t new_size;  // of the second file, set at the comparison's first read
        size_t compared;
        const char* ended_at;  // the offset of the line telling where it ended, "" for none
    };
    const std::vector<Case> cases = {
        {"the second shrinks", 300001, 300001, "000493E1"},
        {"the second shrinks to nothing", 0, 0, "00000000"},
        {"the second grows", (1 << 20) + 5000, 1 << 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const std::string a = dir.Write("a.bin", first);
        const std::string b = dir.Write("b.bin", second);
        auto changed = std::make_shared<bool>(false);
        HeadlessConfig config;
        config.adjust_file_ops = [changed, b, size = c.new_size](FileOps& ops) {
            const auto real_read = ops.read;
            ops.read = [changed, b, size, real_read](FileHandle handle, void* buffer, int64_t count,
                                                     FileFailure* failure) {
                if (!*changed && count > kWindowSize) {
                    *changed = true;
                    if (::truncate(b.c_str(), size) != 0) {
                        *failure = FailureFromErrno(errno);
                        return int64_t{-1};
                    }
                }
                return real_read(handle, buffer, count, failure);
            };
        };
        const std::string report = ReportOf(dir, a, b, config);
        EXPECT_TRUE(*changed);
        const Bytes a_part(first.begin(), first.begin() + c.compared);
        const Bytes b_part(second.begin(), second.begin() + c.compared);
        std::string ended;
        if (*c.ended_at != 0) ended = "\r\nFile " + b + " ended at " + c.ended_at + "\r\n";
        EXPECT_EQ(report, ReferenceReport(a_part, b_part, a, b) + ended);
    }
}

// Files cut short after start-up, before F2: the comparison ends where the first of them ends,
// and the closing lines name that file (the upper one when both end there) and the offset, in
// place of the line naming the longer file.
TEST(ReportContent, AFileCutShortBeforeTheReport) {
    struct Case {
        const char* what;
        size_t upper_size;  // at start-up; the lower file has 4096 bytes
        int64_t upper_cut;  // -1: left as it is
        int64_t lower_cut;
        const char* closing;  // after the header and the difference lines; {a} and {b} the paths
    };
    const std::vector<Case> cases = {
        {"the lower file ends before the differences", 4096, -1, 16,
         "No differences found\r\n\r\nFile {b} ended at 00000010\r\n"},
        {"the upper file ends after it", 4096, 300, -1,
         "00000010: 10 EF\r\n000000C8: C8 37\r\n\r\n2 differences found\r\n\r\n"
         "File {a} ended at 0000012C\r\n"},
        {"the longer upper file shown, the lower one cut", 5000, -1, 100,
         "00000010: 10 EF\r\n\r\n1 differences found\r\n\r\nFile {b} ended at 00000064\r\n"},
        {"both cut, the lower further", 4096, 300, 100,
         "00000010: 10 EF\r\n\r\n1 differences found\r\n\r\nFile {b} ended at 00000064\r\n"},
        {"both cut, the upper further", 4096, 100, 300,
         "00000010: 10 EF\r\n\r\n1 differences found\r\n\r\nFile {a} ended at 00000064\r\n"},
        {"both cut at one place", 4096, 150, 150,
         "00000010: 10 EF\r\n\r\n1 differences found\r\n\r\nFile {a} ended at 00000096\r\n"},
        {"both cut to nothing", 4096, 0, 0,
         "No differences found\r\n\r\nFile {a} ended at 00000000\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const Bytes upper = CountingBytes(c.upper_size);
        Bytes lower(upper.begin(), upper.begin() + 4096);
        lower[0x10] ^= 0xFF;
        lower[0xC8] ^= 0xFF;
        const std::string a = dir.Write("a.bin", upper);
        const std::string b = dir.Write("b.bin", lower);
        HeadlessConfig config;
        config.args = {"zrv", a, b};
        auto session = StartHeadlessSession(std::move(config));
        ASSERT_FALSE(session->ended);
        for (const auto& [name, cut] : {std::pair{a, c.upper_cut}, std::pair{b, c.lower_cut}}) {
            if (cut >= 0) {
                ASSERT_EQ(::truncate(name.c_str(), cut), 0);
            }
        }
        EXPECT_EQ(session->RunSteps(ReportKeysThenQuit(dir.Path("out.txt")),
                                    [](ProgramState& state) { MainLoop(state); }),
                  0);
        std::string want = std::string("Comparing a.bin and b.bin\r\n") + c.closing;
        for (const auto& [mark, path] : {std::pair{"{a}", a}, std::pair{"{b}", b}}) {
            const size_t at = want.find(mark);
            if (at != std::string::npos) want.replace(at, 3, path);
        }
        EXPECT_EQ(TextOf(dir.Read("out.txt")), want);
    }
}

}  // namespace
