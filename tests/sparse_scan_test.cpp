// The block scanner over files with holes: ranges that are holes in every file are left out
// unread, and what a visitor finds is exactly what it finds reading every byte, in both
// directions, for differences and for patterns (those across a hole's edge and those of zero
// bytes too), also where the file system reports no holes at all.
//
// The holes are reported by a stand-in for the file system (FileOps seek_data / seek_hole) over
// ordinary files that hold zeros where the stand-in says "hole", so each layout is exact and
// the bytes read can be counted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "commands/block_scanner.h"
#include "commands/search_kernels.h"
#include "support/fixture_files.h"
#include "support/hole_report.h"
#include "system/file_access.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file of the size whose bytes outside the extents are zeros.
struct SparseLayout {
    Bytes bytes;
    Extents data;
};

// Alternating data and holes of random lengths (some a few bytes, some hundreds of KiB), the
// data random with zeros among it.
SparseLayout RandomLayout(std::mt19937& rng, int64_t size) {
    SparseLayout layout;
    layout.bytes.assign(static_cast<size_t>(size), 0);
    bool data = rng() % 2 == 0;
    for (int64_t at = 0; at < size;) {
        const int64_t length = std::min(
            size - at, static_cast<int64_t>(rng() % 3 == 0 ? 1 + rng() % 40 : 1 + rng() % 300000));
        if (data) {
            layout.data.emplace_back(at, at + length);
            for (int64_t i = at; i < at + length; ++i) {
                layout.bytes[static_cast<size_t>(i)] =
                    rng() % 4 == 0 ? 0 : static_cast<uint8_t>(rng());
            }
        }
        at += length;
        data = !data;
    }
    return layout;
}

struct Files {
    ScratchFolder dir;
    std::shared_ptr<HoleReport> report = std::make_shared<HoleReport>();
    FileLayer layer;
    DiskFile a;
    DiskFile b;

    Files(const SparseLayout& upper, const SparseLayout& lower) {
        ReportHoles(layer.ops, report);
        const std::string name_a = dir.Write("a.bin", upper.bytes);
        const std::string name_b = dir.Write("b.bin", lower.bytes);
        EXPECT_EQ(OpenFile(layer, name_a, a, OpenMode::Read), 0);
        EXPECT_EQ(OpenFile(layer, name_b, b, OpenMode::Read), 0);
        report->data[InodeOf(a.handle)] = upper.data;
        report->data[InodeOf(b.handle)] = lower.data;
    }
    int64_t ReadOf(const DiskFile& file) { return report->bytes_read[InodeOf(file.handle)]; }
};

// Every find of a scan: the differing positions of two files, or the places of a pattern in
// one (each once, though overlapping blocks may show a candidate twice).
struct Finds {
    ScanOutcome outcome = ScanOutcome::ReadFailed;
    std::vector<int64_t> at;  // ascending
    int64_t passed = -1;
};

Finds ScanAll(Files& f, ScanDirection direction, int64_t begin, int64_t end, const Bytes& pattern,
              bool zeros_hold_nothing) {
    BlockScanRequest request;
    request.direction = direction;
    request.a = ScanSpan{&f.a, begin, end};
    if (pattern.empty()) request.b = ScanSpan{&f.b, begin, end};
    request.overlap = pattern.empty() ? 0 : static_cast<int64_t>(pattern.size()) - 1;
    request.zeros_hold_nothing = zeros_hold_nothing;
    Finds finds;
    const SearchPatternSpan span{pattern.data(), pattern.size(), PatternCase::Exact};
    finds.outcome = ScanBlocks(
        f.layer, request,
        [&](const BlockPair& pair) {
            const auto size = static_cast<size_t>(pair.count);
            for (size_t from = 0; from < size;) {
                const size_t i = pattern.empty()
                                     ? FirstDifference(pair.a + from, pair.b + from, size - from)
                                     : FirstMatch(pair.a + from, size - from, span);
                if (i == kNotFound) break;
                finds.at.push_back(pair.offset_a + static_cast<int64_t>(from + i));
                from += i + 1;
            }
            return ScanVerdict::GoOn;
        },
        {}, &finds.passed);
    std::sort(finds.at.begin(), finds.at.end());
    finds.at.erase(std::unique(finds.at.begin(), finds.at.end()), finds.at.end());
    return finds;
}

bool AllZero(const Bytes& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// Random layouts, random spans, both directions: a scan that leaves holes out finds what one
// reading every byte finds.
TEST(SparseScan, LeavingHolesOutFindsWhatReadingEveryByteFinds) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const int64_t size = 2 * 1048576 + static_cast<int64_t>(rng() % 100000);
        const SparseLayout upper = RandomLayout(rng, size);
        SparseLayout lower = RandomLayout(rng, size);
        // The lower file: the upper one's bytes where it has data, a few of them changed.
        for (const auto& [begin, end] : lower.data) {
            for (int64_t i = begin; i < end; ++i) {
                lower.bytes[static_cast<size_t>(i)] = rng() % 5000 == 0
                                                          ? static_cast<uint8_t>(rng())
                                                          : upper.bytes[static_cast<size_t>(i)];
            }
        }
        Files f(upper, lower);
        // Patterns across the end and across the start of one of the upper file's data
        // ranges, and none (a difference scan).
        const auto& [edge_begin, edge_end] = upper.data[upper.data.size() / 2];
        const auto bytes_at = [&upper, size](int64_t from) {
            from = std::clamp<int64_t>(from, 0, size - 7);
            return Bytes(upper.bytes.begin() + from, upper.bytes.begin() + from + 7);
        };
        const std::vector<Bytes> patterns = {{}, bytes_at(edge_end - 3), bytes_at(edge_begin - 4)};
        for (const Bytes& pattern : patterns) {
            for (ScanDirection direction : {ScanDirection::Forward, ScanDirection::Backward}) {
                const int64_t begin = static_cast<int64_t>(rng() % 1000);
                const int64_t end = size - static_cast<int64_t>(rng() % 1000);
                const bool skip = pattern.empty() || !AllZero(pattern);
                const Finds reading = ScanAll(f, direction, begin, end, pattern, false);
                const Finds leaving = ScanAll(f, direction, begin, end, pattern, skip);
                EXPECT_EQ(leaving.outcome, ScanOutcome::ReachedEnd);
                EXPECT_EQ(leaving.at, reading.at) << pattern.size();
                EXPECT_EQ(leaving.passed, end - begin);
            }
        }
    }
}

struct HoleCase {
    const char* what;
    Extents upper;  // data ranges of the two files
    Extents lower;
};

// Two files of 4 MiB that are equal but for the bytes planted; their data ranges per case.
constexpr int64_t kFour = 4 * 1048576;

SparseLayout Layout(const Extents& data, uint8_t fill) {
    SparseLayout layout{Bytes(static_cast<size_t>(kFour), 0), data};
    for (const auto& [begin, end] : data) {
        std::fill(layout.bytes.begin() + begin, layout.bytes.begin() + end, fill);
    }
    return layout;
}

TEST(SparseScan, HolesAtTheSameAndAtDifferentPlaces) {
    const int64_t m = 1048576;
    const std::vector<HoleCase> cases = {
        {"the same places", {{0, 4096}, {3 * m, 3 * m + 4096}}, {{0, 4096}, {3 * m, 3 * m + 4096}}},
        {"different places",
         {{0, 4096}, {2 * m, 2 * m + 8192}},
         {{m, m + 4096}, {3 * m, 3 * m + 100}}},
        {"one file without holes", {{0, kFour}}, {{5000, 9000}}},
    };
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.what);
        SparseLayout upper = Layout(c.upper, 0x11);
        SparseLayout lower = Layout(c.lower, 0x11);
        // Data against data of the other file, and data against a hole, differ in places.
        std::vector<int64_t> expected;
        for (int64_t at = 0; at < kFour; ++at) {
            if (upper.bytes[static_cast<size_t>(at)] != lower.bytes[static_cast<size_t>(at)]) {
                expected.push_back(at);
            }
        }
        Files f(upper, lower);
        for (ScanDirection direction : {ScanDirection::Forward, ScanDirection::Backward}) {
            f.report->bytes_read.clear();
            const Finds finds = ScanAll(f, direction, 0, kFour, {}, true);
            EXPECT_EQ(finds.at, expected);
            // Only what is data in one file or the other is read, each block at most 1 MiB past
            // it.
            int64_t data_bytes = 0;
            for (const Extents* extents : {&c.upper, &c.lower}) {
                for (const auto& [begin, end] : *extents) data_bytes += end - begin;
            }
            const int64_t ranges = static_cast<int64_t>(c.upper.size() + c.lower.size());
            EXPECT_LE(f.ReadOf(f.a), std::min(kFour, data_bytes + ranges * (m + 4096)));
        }
        // Holes in both files over all of their first 4 KiB-less-1 MiB stretch: none of it read.
        if (std::string(c.what) == "the same places") {
            f.report->bytes_read.clear();
            ScanAll(f, ScanDirection::Forward, 0, kFour, {}, true);
            EXPECT_LT(f.ReadOf(f.a), 2 * m + 8192);
        }
    }
}

// A pattern that starts in data and ends in the hole after it, or starts in a hole and ends in
// the data after it, is found; so is a pattern of zeros wholly inside a hole (a scan for it may
// not leave holes out), and a pattern of other bytes is not found in a hole.
TEST(SparseScan, PatternsAcrossAHolesEdgeAndZerosInsideOne) {
    const int64_t m = 1048576;
    SparseLayout upper{Bytes(static_cast<size_t>(kFour), 0), {{0, 100}, {2 * m, 2 * m + 50}}};
    for (int64_t i = 0; i < 100; ++i) upper.bytes[static_cast<size_t>(i)] = 0x41;
    for (int64_t i = 2 * m; i < 2 * m + 50; ++i) upper.bytes[static_cast<size_t>(i)] = 0x42;
    struct Case {
        const char* what;
        Bytes pattern;
        int64_t first;  // the lowest and the highest find
        int64_t last;
    };
    const std::vector<Case> cases = {
        {"data into the hole", {0x41, 0x41, 0, 0, 0}, 98, 98},
        {"the hole into data", {0, 0, 0, 0x42, 0x42}, 2 * m - 3, 2 * m - 3},
        {"zeros inside a hole", {0, 0, 0, 0}, 100, kFour - 4},
        {"other bytes", {0x43, 0x43}, -1, -1},
    };
    Files f(upper, Layout({}, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool skip = !AllZero(c.pattern);
        const Finds forward = ScanAll(f, ScanDirection::Forward, 0, kFour, c.pattern, skip);
        const Finds backward = ScanAll(f, ScanDirection::Backward, 0, kFour, c.pattern, skip);
        EXPECT_EQ(forward.at, backward.at);
        if (c.last < 0) {
            EXPECT_TRUE(forward.at.empty());
        } else {
            ASSERT_FALSE(forward.at.empty());
            EXPECT_EQ(forward.at.front(), c.first);
            EXPECT_EQ(forward.at.back(), c.last);
        }
    }
}

// Where the file system reports no holes, everything is read and the finds are the same.
TEST(SparseScan, WithoutHoleReportsEveryByteIsRead) {
    const int64_t m = 1048576;
    SparseLayout upper = Layout({{0, 10}}, 0x20);
    SparseLayout lower = Layout({{3 * m, 3 * m + 10}}, 0x20);
    Files f(upper, lower);
    f.report->reports_holes = false;
    const Finds finds = ScanAll(f, ScanDirection::Forward, 0, kFour, {}, true);
    std::vector<int64_t> expected;
    for (int64_t i = 0; i < 10; ++i) expected.push_back(i);
    for (int64_t i = 0; i < 10; ++i) expected.push_back(3 * m + i);
    EXPECT_EQ(finds.at, expected);
    EXPECT_EQ(f.ReadOf(f.a), kFour);
    EXPECT_EQ(f.ReadOf(f.b), kFour);
}

// A file that a hole seems to end later than it does: the scan ends where a read finds the end.
TEST(SparseScan, AHoleUpToTheEndCoversNoBytePastIt) {
    const int64_t m = 1048576;
    SparseLayout upper = Layout({{0, 10}}, 0x20);
    SparseLayout lower = Layout({{0, 10}}, 0x20);
    lower.bytes.resize(static_cast<size_t>(3 * m));
    Files f(upper, lower);
    for (ScanDirection direction : {ScanDirection::Forward, ScanDirection::Backward}) {
        const Finds finds = ScanAll(f, direction, 0, kFour, {}, true);
        EXPECT_EQ(finds.outcome, ScanOutcome::ReachedEnd);
        EXPECT_TRUE(finds.at.empty());
        if (direction == ScanDirection::Forward) {
            EXPECT_EQ(finds.passed, 3 * m);
        }
    }
}

}  // namespace
