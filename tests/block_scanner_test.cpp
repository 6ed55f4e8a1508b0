// The block scanner used directly over the panes' own open files, the way the compare report
// uses it: every differing position of two files, up to the end offsets given, with files that
// shrink, reads that fail, a visitor that stops and a stop check; and one-file pattern scans in
// both directions with overlapping blocks.
#include "commands/block_scanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "commands/search_kernels.h"
#include "frame/headless_driver.h"
#include "support/fixture_files.h"
#include "support/posix_handle.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kSize = 3 * 1048576 + 123;
// Every block the scanner reads from offset 0 without overlap ends at a multiple of this.
constexpr int64_t kBlockGrain = 32 * 1024;

// Read faults of one descriptor: its file seems to end at ends_at, or reads from fail_from on
// fail with EIO (-1: no such fault). With only_once the file ends there just for the block
// that reaches it (as if it shrank and grew back): later reads see all of it.
struct ReadFaults {
    FileHandle handle;
    int64_t ends_at = -1;
    bool only_once = false;
    int64_t fail_from = -1;
    int reads = 0;  // reads of every descriptor since the counting began
    bool counting = false;
};

void InjectReadFaults(FileOps& ops, const std::shared_ptr<ReadFaults>& faults) {
    auto real_read = ops.read;
    auto real_seek = ops.seek;
    ops.read = [faults, real_read, real_seek](FileHandle handle, void* buffer, int64_t count,
                                              FileFailure* failure) -> int64_t {
        if (faults->counting) ++faults->reads;
        if (handle == faults->handle) {
            FileFailure ignored;
            const int64_t at = real_seek(handle, 0, SeekFrom::Current, &ignored);
            if (faults->fail_from >= 0 && at + count > faults->fail_from) {
                *failure = FailureFromErrno(EIO);
                return -1;
            }
            if (faults->ends_at >= 0) {
                const int64_t ends_at = faults->ends_at;
                // The read that meets the end (giving 0 there) is the block's last.
                if (faults->only_once && at >= ends_at) faults->ends_at = -1;
                count = std::clamp<int64_t>(ends_at - at, 0, count);
            }
        }
        return real_read(handle, buffer, count, failure);
    };
}

struct Fixture {
    ScratchFolder dir;
    Bytes upper;
    Bytes lower;
    std::vector<int64_t> differences;  // ascending
    std::shared_ptr<ReadFaults> faults = std::make_shared<ReadFaults>();
    std::unique_ptr<HeadlessSession> session;

    // Two files of kSize bytes (the upper one `upper_extra` bytes longer) that differ at both
    // ends, on both sides of every possible block end and at a few places in between.
    explicit Fixture(int64_t upper_extra = 0) {
        upper = CountingBytes(static_cast<size_t>(kSize + upper_extra), 3);
        lower = CountingBytes(static_cast<size_t>(kSize), 3);
        std::vector<int64_t> at = {0, 1, 77, 4095, 4096, kSize - 2, kSize - 1};
        for (int64_t end = kBlockGrain; end < kSize; end += kBlockGrain) {
            at.insert(at.end(), {end - 1, end, end + 1});
        }
        std::sort(at.begin(), at.end());
        for (int64_t p : at) lower[static_cast<size_t>(p)] ^= 0x5A;
        differences = at;
        HeadlessConfig config;
        config.args = {"zrv", dir.Write("upper.bin", upper), dir.Write("lower.bin", lower)};
        auto faults_ref = faults;
        config.adjust_file_ops = [faults_ref](FileOps& ops) { InjectReadFaults(ops, faults_ref); };
        session = StartHeadlessSession(std::move(config));
        if (session->ended) throw std::runtime_error("start-up ended");
    }
    ProgramState& state() { return session->state(); }
    DiskFile& file(PaneId p) { return state().view.file[p].file; }
    int64_t shown_size(PaneId p) { return state().view.file[p].FileSize; }

    std::vector<int64_t> DifferencesBelow(int64_t end) const {
        std::vector<int64_t> below;
        for (int64_t p : differences) {
            if (p < end) below.push_back(p);
        }
        return below;
    }
};

// What a report-like scan saw.
struct ReportScan {
    ScanOutcome outcome = ScanOutcome::ReadFailed;
    std::vector<int64_t> found;
    int64_t reached = 0;  // the offset the pairs reached: the report's progress
    int visits = 0;
    bool pairs_sound = true;  // every pair non-empty, in step, right after the one before
    int64_t passed = -1;
    ScanEndedFile ended = ScanEndedFile::A;  // as the scan tells it
};

// Forward over both panes' files from offset 0 to the ends, finding every difference in each
// pair with the vector kernel. The visitor says stop once `stop_after` differences are found.
ReportScan ScanLikeTheReport(Fixture& f, int64_t end_upper, int64_t end_lower,
                             const ScanStopCheck& stop = {}, size_t stop_after = SIZE_MAX) {
    BlockScanRequest request;
    request.a = ScanSpan{&f.file(kUpperPane), 0, end_upper};
    request.b = ScanSpan{&f.file(kLowerPane), 0, end_lower};
    ReportScan scan;
    scan.outcome = ScanBlocks(
        f.state().files, request,
        [&scan, stop_after](const BlockPair& pair) {
            ++scan.visits;
            scan.pairs_sound = scan.pairs_sound && pair.count > 0 && pair.b != nullptr &&
                               pair.offset_a == scan.reached && pair.offset_b == scan.reached;
            const auto size = static_cast<size_t>(pair.count);
            for (size_t from = 0; from < size;) {
                const size_t i = FirstDifference(pair.a + from, pair.b + from, size - from);
                if (i == kNotFound) break;
                scan.found.push_back(pair.offset_a + static_cast<int64_t>(from + i));
                from += i + 1;
            }
            scan.reached = pair.offset_a + pair.count;
            return scan.found.size() >= stop_after ? ScanVerdict::Stop : ScanVerdict::GoOn;
        },
        stop, &scan.passed, &scan.ended);
    return scan;
}

TEST(BlockScanner, EveryDifferenceUpToTheEndOffsets) {
    struct Case {
        const char* what;
        int64_t upper_extra;
        int64_t end_upper;  // -1: the FileSize the pane shows
        int64_t end_lower;
        int64_t covered;  // where the pairs end
    };
    const std::vector<Case> cases = {
        {"both to the shown sizes", 0, -1, -1, kSize},
        {"ends shorter than the files", 0, 2 * 1048576 + 777, 2 * 1048576 + 777, 2 * 1048576 + 777},
        {"the shorter end bounds both", 0, -1, 1048576 + 5, 1048576 + 5},
        {"a longer upper file", 5000, -1, -1, kSize},
        {"an end within the first block", 0, 100, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.upper_extra);
        const ReportScan scan =
            ScanLikeTheReport(f, c.end_upper < 0 ? f.shown_size(kUpperPane) : c.end_upper,
                              c.end_lower < 0 ? f.shown_size(kLowerPane) : c.end_lower);
        EXPECT_EQ(scan.outcome, ScanOutcome::ReachedEnd);
        EXPECT_TRUE(scan.pairs_sound);
        EXPECT_EQ(scan.reached, c.covered);
        EXPECT_EQ(scan.passed, c.covered);
        EXPECT_EQ(scan.ended, ScanEndedFile::None) << "no file ended before its span";
        EXPECT_EQ(scan.found, f.DifferencesBelow(c.covered));
        EXPECT_EQ(f.state().files.IoResult, 0);
    }
}

// A file shorter at the read than the FileSize its pane shows: the pairs hold only what both
// reads gave, and the scan ends there as at the end of the file, also when a read after it
// would give more; the scan tells which file ended.
TEST(BlockScanner, AShortReadEndsTheScanWhereItEnded) {
    struct Case {
        int64_t ends_at;
        bool only_once;
    };
    for (const PaneId shrunk : {kUpperPane, kLowerPane}) {
        for (const Case& c : {Case{1048576 + 4099, false}, Case{kBlockGrain, false}, Case{0, false},
                              Case{1048576 + 4099, true}}) {
            SCOPED_TRACE(testing::Message() << "pane " << shrunk << " ends at " << c.ends_at
                                            << (c.only_once ? " once" : ""));
            Fixture f;
            f.faults->handle = f.file(shrunk).handle;
            f.faults->ends_at = c.ends_at;
            f.faults->only_once = c.only_once;
            const ReportScan scan =
                ScanLikeTheReport(f, f.shown_size(kUpperPane), f.shown_size(kLowerPane));
            EXPECT_EQ(scan.outcome, ScanOutcome::ReachedEnd);
            EXPECT_TRUE(scan.pairs_sound);
            EXPECT_EQ(scan.reached, c.ends_at);
            EXPECT_EQ(scan.passed, c.ends_at);
            EXPECT_EQ(scan.ended, shrunk == kUpperPane ? ScanEndedFile::A : ScanEndedFile::B);
            EXPECT_EQ(scan.found, f.DifferencesBelow(c.ends_at));
        }
    }
}

TEST(BlockScanner, AFailedReadEndsTheScanAfterThePairsBeforeIt) {
    for (const PaneId failing : {kUpperPane, kLowerPane}) {
        SCOPED_TRACE(failing);
        Fixture f;
        const int64_t fail_from = 2 * 1048576 + 10;
        f.faults->handle = f.file(failing).handle;
        f.faults->fail_from = fail_from;
        const ReportScan scan =
            ScanLikeTheReport(f, f.shown_size(kUpperPane), f.shown_size(kLowerPane));
        EXPECT_EQ(scan.outcome, ScanOutcome::ReadFailed);
        EXPECT_TRUE(scan.pairs_sound);
        EXPECT_LE(scan.reached, fail_from);
        EXPECT_GT(scan.reached, 0);
        EXPECT_EQ(scan.found, f.DifferencesBelow(scan.reached));
        EXPECT_EQ(f.state().files.IoResult, 0);
    }
}

TEST(BlockScanner, AVisitorThatStopsEndsTheScanAtOnce) {
    Fixture f;
    f.faults->counting = true;
    const ReportScan scan = ScanLikeTheReport(f, kSize, kSize, {}, 10);
    EXPECT_EQ(scan.outcome, ScanOutcome::VisitorStopped);
    ASSERT_GE(scan.found.size(), 10u);
    // The pair that held the tenth difference was the last one read and visited.
    EXPECT_GT(scan.reached, f.differences[9]);
    EXPECT_EQ(f.faults->reads, 2 * scan.visits);
    EXPECT_EQ(scan.found, f.DifferencesBelow(scan.reached));
}

TEST(BlockScanner, TheStopCheckIsAskedAfterEveryReadBeforeTheVisit) {
    for (const int stop_at_call : {1, 3}) {
        SCOPED_TRACE(stop_at_call);
        Fixture f;
        int calls = 0;
        const ReportScan scan = ScanLikeTheReport(
            f, kSize, kSize, [&calls, stop_at_call] { return ++calls == stop_at_call; });
        EXPECT_EQ(scan.outcome, ScanOutcome::StopAsked);
        EXPECT_EQ(calls, stop_at_call);
        EXPECT_EQ(scan.visits, stop_at_call - 1);
    }
}

TEST(BlockScanner, AnEmptySpanReadsNothing) {
    Fixture f;
    f.faults->counting = true;
    for (const int64_t end : {int64_t{0}, int64_t{-5}}) {
        const ReportScan scan = ScanLikeTheReport(f, end, kSize);
        EXPECT_EQ(scan.outcome, ScanOutcome::ReachedEnd);
        EXPECT_EQ(scan.visits, 0);
    }
    EXPECT_EQ(f.faults->reads, 0);
}

// A one-file scan with blocks overlapping by the pattern's length less one: every copy of the
// pattern that lies wholly inside the span lies wholly inside exactly one block.
TEST(BlockScanner, OverlappingBlocksHoldEveryCandidateOnce) {
    const Bytes pattern = {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7};
    const int64_t length = static_cast<int64_t>(pattern.size());
    // Copies every 8 bytes from offset 3: six of every eight offsets a block may end at split
    // a copy, so many block ends of every scan below do.
    constexpr int64_t kPeriod = 8;
    Bytes data(static_cast<size_t>(kSize), 0x20);
    std::vector<int64_t> planted;
    for (int64_t at = 3; at + length <= kSize; at += kPeriod) {
        planted.push_back(at);
        std::copy(pattern.begin(), pattern.end(), data.begin() + at);
    }

    ScratchFolder dir;
    HeadlessConfig config;
    config.args = {"zrv", dir.Write("a.bin", data), dir.Write("b.bin", "x")};
    auto session = StartHeadlessSession(std::move(config));
    ASSERT_FALSE(session->ended);
    ProgramState& s = session->state();

    struct Case {
        ScanDirection direction;
        int64_t begin;
        int64_t end;
    };
    for (const Case& c :
         {Case{ScanDirection::Forward, 0, kUpToFileEnd},
          Case{ScanDirection::Forward, 1000, kSize - 333}, Case{ScanDirection::Backward, 0, kSize},
          Case{ScanDirection::Backward, 9976, 2 * 1048576 + 1}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.direction == ScanDirection::Forward ? "forward " : "backward ")
                     << c.begin << " to " << c.end);
        BlockScanRequest request;
        request.direction = c.direction;
        request.a = ScanSpan{&s.view.file[kUpperPane].file, c.begin, c.end};
        request.overlap = length - 1;
        std::vector<int64_t> found;
        bool one_file = true;
        const ScanOutcome outcome = ScanBlocks(s.files, request, [&](const BlockPair& pair) {
            one_file = one_file && pair.b == nullptr;
            for (int64_t p = 0; p + length <= pair.count; ++p) {
                if (std::memcmp(pair.a + p, pattern.data(), pattern.size()) == 0) {
                    found.push_back(pair.offset_a + p);
                }
            }
            return ScanVerdict::GoOn;
        });
        EXPECT_EQ(outcome, ScanOutcome::ReachedEnd);
        EXPECT_TRUE(one_file);
        std::sort(found.begin(), found.end());
        std::vector<int64_t> expected;
        const int64_t end = std::min(c.end, kSize);
        for (int64_t at : planted) {
            if (at >= c.begin && at + length <= end) expected.push_back(at);
        }
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
