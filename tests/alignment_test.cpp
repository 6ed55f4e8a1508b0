// The alignment of two files: files made from a base by known edits of every kind and size,
// ties in runs of one repeated byte, equal, empty and unrelated files, sparse files, a failed
// read, the stop and the record limit. Every alignment passes the oracle (support/
// alignment_oracle.h); where the known edits stand apart, each is found as one edit and the
// cost is at most theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/align_files.h"
#include "host/posix_file_ops.h"
#include "support/alignment_oracle.h"
#include "support/fixture_files.h"
#include "support/hole_report.h"
#include "system/file_access.h"

namespace {

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * 1024;

struct Aligned {
    AlignResult result;
    Alignment alignment;
};

// Aligns the two files named, through the file layer `files`.
Aligned AlignNamed(FileLayer& files, const std::string& a_name, const std::string& b_name,
                   int64_t record_limit = kAlignmentRecordLimit,
                   const AlignProgress& progress = {}) {
    DiskFile a;
    DiskFile b;
    EXPECT_EQ(OpenFile(files, a_name, a, OpenMode::Read), 0);
    EXPECT_EQ(OpenFile(files, b_name, b, OpenMode::Read), 0);
    Aligned out;
    out.alignment.record_limit = record_limit;
    out.result = AlignFiles(files, a, FileLength(files, a), b, FileLength(files, b), out.alignment,
                            progress);
    CloseFile(files, a);
    CloseFile(files, b);
    return out;
}

Aligned AlignBytes(const Bytes& a, const Bytes& b) {
    ScratchFolder dir;
    FileLayer files;
    return AlignNamed(files, dir.Write("a.bin", a), dir.Write("b.bin", b));
}

// `count` edits of 1 to `longest` bytes, of every kind, at seeded places at least 64 bytes
// apart and from both ends of a base of `size` bytes.
std::vector<KnownEdit> SeededEdits(size_t size, size_t count, size_t longest, unsigned seed) {
    std::mt19937 rng(seed);
    const size_t span = size / count;
    std::vector<KnownEdit> edits;
    for (size_t k = 0; k < count; ++k) {
        const size_t length = 1 + rng() % longest;
        const size_t at = k * span + 64 + rng() % (span - longest - 128);
        switch (rng() % 3) {
            case 0:
                edits.push_back({at, 0, length});
                break;
            case 1:
                edits.push_back({at, length, 0});
                break;
            default:
                edits.push_back({at, length, 1 + rng() % longest});
                break;
        }
    }
    return edits;
}

struct EditCase {
    const char* what;
    size_t size;
    std::vector<KnownEdit> edits;
    // Whether the edits stand at least 32 equal bytes apart and from both ends, so that each
    // must be found as one edit.
    bool apart = true;
};

TEST(Alignment, KnownEditsAreFoundEachAsOneEditAtMostAtTheirCost) {
    const size_t n = 200 * kKiB;
    const std::vector<EditCase> cases = {
        {"equal files", n, {}},
        {"one changed byte", n, {{n / 2, 1, 1}}},
        {"one inserted byte", n, {{n / 2, 0, 1}}},
        {"one deleted byte", n, {{n / 2, 1, 0}}},
        {"a replacement by a longer run", n, {{1000, 40, 300}}},
        {"a replacement by a shorter run", n, {{1000, 300, 40}}},
        {"an insertion at the start", n, {{0, 0, 100}}, false},
        {"a deletion at the start", n, {{0, 100, 0}}, false},
        {"a change at the start", n, {{0, 5, 5}}, false},
        {"an insertion at the end", n, {{n, 0, 100}}, false},
        {"a deletion at the end", n, {{n - 100, 100, 0}}, false},
        {"a change of the last byte", n, {{n - 1, 1, 1}}, false},
        {"edits 32 bytes apart", n, {{5000, 0, 10}, {5032, 7, 0}, {5071, 3, 3}}},
        {"edits that touch", n, {{5000, 0, 10}, {5000, 7, 0}, {5010, 3, 3}}, false},
        {"an insertion of 64 KiB", n, {{n / 3, 0, 64 * kKiB}}},
        {"a deletion of 64 KiB", n, {{n / 3, 64 * kKiB, 0}}},
        {"a replacement of 64 KiB by 70 KiB", n, {{n / 3, 64 * kKiB, 70 * kKiB}}},
        {"the whole file deleted", n, {{0, n, 0}}, false},
        {"100 edits of 1 to 4096 bytes", 2 * kMiB, SeededEdits(2 * kMiB, 100, 4096, 7)},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes a = SeededBytes(c.size, 1);
        const Bytes b = ApplyKnownEdits(a, c.edits, 2);
        const Aligned aligned = AlignBytes(a, b);
        ASSERT_EQ(aligned.result.outcome, AlignOutcome::Aligned);
        ExpectValidAlignment(a, b, aligned.alignment);
        EXPECT_LE(AlignmentCost(a, b, aligned.alignment), KnownCost(c.edits));
        if (c.apart) {
            EXPECT_EQ(AlignmentEdits(aligned.alignment).size(), c.edits.size());
        }
    }
}

// An insertion of 10 MB in the middle is one edit, found past the in-memory search.
TEST(Alignment, AnInsertionOfTenMegabytesIsOneEdit) {
    const Bytes a = SeededBytes(4 * kMiB, 3);
    const std::vector<KnownEdit> edits = {{2 * kMiB, 0, 10000000}};
    const Bytes b = ApplyKnownEdits(a, edits, 4);
    const Aligned aligned = AlignBytes(a, b);
    ASSERT_EQ(aligned.result.outcome, AlignOutcome::Aligned);
    ExpectValidAlignment(a, b, aligned.alignment);
    const std::vector<AlignmentEdit> found = AlignmentEdits(aligned.alignment);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (AlignmentEdit{2 * kMiB, 2 * kMiB, 0, 10000000}));
    // And the other way round: the same run deleted.
    const Aligned back = AlignBytes(b, a);
    ASSERT_EQ(back.result.outcome, AlignOutcome::Aligned);
    ExpectValidAlignment(b, a, back.alignment);
    EXPECT_EQ(AlignmentEdits(back.alignment),
              (std::vector<AlignmentEdit>{{2 * kMiB, 2 * kMiB, 10000000, 0}}));
}

// Ties: an equal segment is as long as the bytes allow, so an edit in a run of one repeated
// byte is placed after the run, and files that differ only in changed bytes align as they
// stand, column by column.
TEST(Alignment, TiesPlaceTheEditAfterTheRunAndKeepChangedBytesInTheirColumns) {
    Bytes base = SeededBytes(3000, 5);
    std::fill(base.begin() + 1000, base.begin() + 1200, 0);
    Bytes zeros_inserted = base;
    zeros_inserted.insert(zeros_inserted.begin() + 1100, 50, 0);
    Bytes zeros_deleted = base;
    zeros_deleted.erase(zeros_deleted.begin() + 1100, zeros_deleted.begin() + 1150);
    const Aligned inserted = AlignBytes(base, zeros_inserted);
    ExpectValidAlignment(base, zeros_inserted, inserted.alignment);
    EXPECT_EQ(AlignmentEdits(inserted.alignment),
              (std::vector<AlignmentEdit>{{1200, 1200, 0, 50}}));
    const Aligned deleted = AlignBytes(base, zeros_deleted);
    ExpectValidAlignment(base, zeros_deleted, deleted.alignment);
    EXPECT_EQ(AlignmentEdits(deleted.alignment), (std::vector<AlignmentEdit>{{1150, 1150, 50, 0}}));

    // The same past the in-memory search: 100 KiB of new bytes in a run of 200 KiB of zeros,
    // and 100 KiB of the run deleted.
    Bytes long_run = SeededBytes(400 * kKiB, 6);
    std::fill(long_run.begin() + 100 * kKiB, long_run.begin() + 300 * kKiB, 0);
    const std::vector<KnownEdit> long_insertion = {{150 * kKiB, 0, 100 * kKiB}};
    const Bytes run_grown = ApplyKnownEdits(long_run, long_insertion, 7);
    const Aligned grown = AlignBytes(long_run, run_grown);
    ExpectValidAlignment(long_run, run_grown, grown.alignment);
    EXPECT_EQ(AlignmentEdits(grown.alignment),
              (std::vector<AlignmentEdit>{{150 * kKiB, 150 * kKiB, 0, 100 * kKiB}}));
    Bytes run_cut = long_run;
    run_cut.erase(run_cut.begin() + 150 * kKiB, run_cut.begin() + 250 * kKiB);
    const Aligned cut = AlignBytes(long_run, run_cut);
    ExpectValidAlignment(long_run, run_cut, cut.alignment);
    EXPECT_EQ(AlignmentEdits(cut.alignment),
              (std::vector<AlignmentEdit>{{200 * kKiB, 200 * kKiB, 100 * kKiB, 0}}));

    // Changed bytes only, some closer than 32 to each other: each run on its own diagonal.
    Bytes changed = base;
    for (size_t at : {10u, 500u, 510u, 1100u, 2999u}) changed[at] ^= 0x5A;
    const Aligned positional = AlignBytes(base, changed);
    ExpectValidAlignment(base, changed, positional.alignment);
    EXPECT_EQ(AlignmentEdits(positional.alignment),
              (std::vector<AlignmentEdit>{
                  {10, 10, 1, 1}, {500, 500, 11, 11}, {1100, 1100, 1, 1}, {2999, 2999, 1, 1}}));
}

// Files that share nothing give one edit: changed columns over the shorter length, the rest on
// one side; an empty file against another gives one edit of the other's bytes.
TEST(Alignment, UnrelatedAndEmptyFilesGiveOneEdit) {
    struct Case {
        const char* what;
        Bytes a;
        Bytes b;
    };
    const std::vector<Case> cases = {
        {"unrelated, the first longer", SeededBytes(300 * kKiB, 8), SeededBytes(200 * kKiB, 9)},
        {"unrelated, the second longer", SeededBytes(100 * kKiB, 8), SeededBytes(150 * kKiB, 9)},
        {"the first empty", {}, SeededBytes(1000, 9)},
        {"the second empty", SeededBytes(1000, 9), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Aligned aligned = AlignBytes(c.a, c.b);
        ASSERT_EQ(aligned.result.outcome, AlignOutcome::Aligned);
        ExpectValidAlignment(c.a, c.b, aligned.alignment);
        const std::vector<AlignmentEdit> found = AlignmentEdits(aligned.alignment);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].offset_a, 0);
        EXPECT_EQ(found[0].offset_b, 0);
        const AlignmentTotals totals = TotalsOf(aligned.alignment);
        EXPECT_EQ(totals.changed, static_cast<int64_t>(std::min(c.a.size(), c.b.size())));
    }
    const Aligned both_empty = AlignBytes({}, {});
    EXPECT_EQ(both_empty.result.outcome, AlignOutcome::Aligned);
    EXPECT_TRUE(both_empty.alignment.segments.empty());
}

// The holes both files share are equal and not read; a hole against data is read as zeros.
TEST(Alignment, SharedHolesAreEqualAndNotRead) {
    constexpr int64_t kSize = 16 * kMiB;
    const Extents data = {{0, 64 * 1024}, {12 * kMiB, 12 * kMiB + 64 * 1024}};
    const Bytes fill = SeededBytes(kSize, 11);
    Bytes a(kSize, 0);
    for (const auto& [begin, end] : data) {
        std::copy(fill.begin() + begin, fill.begin() + end, a.begin() + begin);
    }
    // B: a few bytes changed and an insertion in the data at the end, and, against A's hole,
    // data in the middle.
    Bytes b = a;
    b[12 * kMiB + 100] ^= 1;
    b.insert(b.begin() + 12 * kMiB + 4000, 300, 0x77);
    b.resize(kSize);
    std::fill(b.begin() + 6 * kMiB, b.begin() + 6 * kMiB + 10, 0x33);
    const Extents b_data = {
        {0, 64 * 1024}, {6 * kMiB, 6 * kMiB + 4096}, {12 * kMiB, 12 * kMiB + 64 * 1024 + 300}};

    ScratchFolder dir;
    const std::string a_name = dir.Write("a.bin", a);
    const std::string b_name = dir.Write("b.bin", b);
    auto holes = std::make_shared<HoleReport>();
    holes->data[InodeOfName(a_name)] = data;
    holes->data[InodeOfName(b_name)] = b_data;
    FileLayer files;
    ReportHoles(files.ops, holes);
    const Aligned aligned = AlignNamed(files, a_name, b_name);
    ASSERT_EQ(aligned.result.outcome, AlignOutcome::Aligned);
    ExpectValidAlignment(a, b, aligned.alignment);
    EXPECT_EQ(AlignmentEdits(aligned.alignment).size(), 4u);
    // Far less than the files: the shared holes are skipped.
    EXPECT_LT(holes->bytes_read[InodeOfName(a_name)], 4 * static_cast<int64_t>(kMiB));
    EXPECT_LT(holes->bytes_read[InodeOfName(b_name)], 4 * static_cast<int64_t>(kMiB));
}

TEST(Alignment, AFailedReadTheStopAndTheRecordLimitLeaveNoAlignment) {
    ScratchFolder dir;
    const Bytes a = SeededBytes(300 * kKiB, 12);
    Bytes b = a;
    for (size_t at = 100; at < b.size(); at += 1000) b[at] ^= 1;
    const std::string a_name = dir.Write("a.bin", a);
    const std::string b_name = dir.Write("b.bin", b);

    FileLayer failing;
    const auto real_read = failing.ops.read;
    int reads = 0;
    failing.ops.read = [&](FileHandle handle, void* buffer, int64_t count,
                           FileFailure* failure) -> int64_t {
        if (++reads == 2) {
            *failure = FailureFromErrno(EIO);
            return -1;
        }
        return real_read(handle, buffer, count, failure);
    };
    const Aligned failed = AlignNamed(failing, a_name, b_name);
    EXPECT_EQ(failed.result.outcome, AlignOutcome::ReadFailed);
    EXPECT_EQ(failed.result.io_code, kOtherErrorBase + EIO);
    EXPECT_TRUE(failed.alignment.segments.empty());

    FileLayer files;
    int64_t calls = 0;
    int64_t last_total = 0;
    const Aligned stopped = AlignNamed(files, a_name, b_name, kAlignmentRecordLimit,
                                       [&](int64_t passed, int64_t total) {
                                           EXPECT_LE(passed, total);
                                           last_total = total;
                                           return ++calls == 5;
                                       });
    EXPECT_EQ(stopped.result.outcome, AlignOutcome::Stopped);
    EXPECT_EQ(last_total, static_cast<int64_t>(a.size() + b.size()));
    EXPECT_TRUE(stopped.alignment.segments.empty());

    // 308 edits need 617 segments.
    EXPECT_EQ(AlignNamed(files, a_name, b_name, 616).result.outcome,
              AlignOutcome::TooManyDifferences);
    const Aligned fits = AlignNamed(files, a_name, b_name, 617);
    EXPECT_EQ(fits.result.outcome, AlignOutcome::Aligned);
    ExpectValidAlignment(a, b, fits.alignment);
}

// The segment of a column, by binary search.
TEST(Alignment, TheSegmentOfAColumn) {
    Alignment alignment;
    ASSERT_TRUE(AppendSegment(alignment, SegmentKind::Equal, 100));
    ASSERT_TRUE(AppendEdit(alignment, 3, 10));
    ASSERT_TRUE(AppendSegment(alignment, SegmentKind::Equal, 50));
    ASSERT_EQ(alignment.segments.size(), 4u);
    EXPECT_EQ(alignment.segments[2], (AlignmentSegment{103, 103, 103, 7, SegmentKind::OnlyB}));
    EXPECT_EQ(alignment.segments[3], (AlignmentSegment{103, 110, 110, 50, SegmentKind::Equal}));
    const std::vector<std::pair<int64_t, size_t>> cases = {{0, 0},   {99, 0},  {100, 1}, {102, 1},
                                                           {103, 2}, {109, 2}, {110, 3}, {159, 3}};
    for (const auto& [column, segment] : cases) {
        EXPECT_EQ(SegmentOfColumn(alignment, column), segment) << column;
    }
}

// A one-byte write: inside an equal segment it becomes a changed column of its own, joining a
// changed segment beside it; in a changed column or opposite a gap nothing moves.
TEST(Alignment, AByteWrittenSplitsItsEqualSegment) {
    using K = SegmentKind;
    // Equal 100, changed 3, B only 7, equal 1, changed 2, equal 50.
    Alignment base;
    ASSERT_TRUE(AppendSegment(base, K::Equal, 100));
    ASSERT_TRUE(AppendEdit(base, 3, 10));
    ASSERT_TRUE(AppendSegment(base, K::Equal, 1));
    ASSERT_TRUE(AppendEdit(base, 2, 2));
    ASSERT_TRUE(AppendSegment(base, K::Equal, 50));
    struct Case {
        const char* what;
        bool in_a;
        int64_t offset;
        std::vector<std::pair<K, int64_t>> kinds;  // kind and length of every segment after it
    };
    const std::vector<Case> cases = {
        {"inside the first equal segment",
         true,
         40,
         {{K::Equal, 40},
          {K::Changed, 1},
          {K::Equal, 59},
          {K::Changed, 3},
          {K::OnlyB, 7},
          {K::Equal, 1},
          {K::Changed, 2},
          {K::Equal, 50}}},
        {"its last byte, next to a changed segment",
         true,
         99,
         {{K::Equal, 99},
          {K::Changed, 4},
          {K::OnlyB, 7},
          {K::Equal, 1},
          {K::Changed, 2},
          {K::Equal, 50}}},
        {"the first byte of the file",
         false,
         0,
         {{K::Changed, 1},
          {K::Equal, 99},
          {K::Changed, 3},
          {K::OnlyB, 7},
          {K::Equal, 1},
          {K::Changed, 2},
          {K::Equal, 50}}},
        {"an equal byte between two edits, by its offset in B",
         false,
         110,
         {{K::Equal, 100}, {K::Changed, 3}, {K::OnlyB, 7}, {K::Changed, 3}, {K::Equal, 50}}},
        {"the last byte of A",
         true,
         155,
         {{K::Equal, 100},
          {K::Changed, 3},
          {K::OnlyB, 7},
          {K::Equal, 1},
          {K::Changed, 2},
          {K::Equal, 49},
          {K::Changed, 1}}},
        {"a changed column",
         true,
         101,
         {{K::Equal, 100},
          {K::Changed, 3},
          {K::OnlyB, 7},
          {K::Equal, 1},
          {K::Changed, 2},
          {K::Equal, 50}}},
        {"a byte opposite a gap",
         false,
         105,
         {{K::Equal, 100},
          {K::Changed, 3},
          {K::OnlyB, 7},
          {K::Equal, 1},
          {K::Changed, 2},
          {K::Equal, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Alignment alignment = base;
        ASSERT_TRUE(MarkByteWritten(alignment, c.in_a, c.offset));
        std::vector<std::pair<K, int64_t>> kinds;
        for (const AlignmentSegment& s : alignment.segments) kinds.emplace_back(s.kind, s.length);
        EXPECT_EQ(kinds, c.kinds);
        // Offsets and columns stay where they were: each segment starts where the last ended.
        for (size_t k = 1; k < alignment.segments.size(); ++k) {
            const AlignmentSegment& last = alignment.segments[k - 1];
            const AlignmentSegment& s = alignment.segments[k];
            EXPECT_EQ(s.column, last.column + last.length);
            EXPECT_EQ(s.offset_a, last.offset_a + (last.kind == K::OnlyB ? 0 : last.length));
            EXPECT_EQ(s.offset_b, last.offset_b + (last.kind == K::OnlyA ? 0 : last.length));
        }
        EXPECT_EQ(alignment.columns, base.columns);
    }
    // No room for two more segments.
    Alignment full = base;
    full.record_limit = static_cast<int64_t>(base.segments.size()) + 1;
    EXPECT_FALSE(MarkByteWritten(full, true, 40));
    EXPECT_EQ(full.segments, base.segments);
}

}  // namespace
