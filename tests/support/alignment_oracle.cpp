/*
 * Builds edited files with a known cost and checks alignments against the bytes themselves. A test
 * derives a second file from a base with ApplyKnownEdits, has the pair aligned, and passes the
 * result to ExpectValidAlignment, which walks the segments and then rebuilds the second file
 * through ApplyAlignmentEdits. KnownCost and AlignmentCost give the two figures to compare, one
 * from the edits that were made and one from the segments found.
 */
#include "support/alignment_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

Bytes ApplyKnownEdits(const Bytes& base, const std::vector<KnownEdit>& edits, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    size_t from = 0;
    for (const KnownEdit& e : edits) {
        // Copies the untouched stretch before the edit, so `at` may not lie before the end of the
        // previous edit. With 10 base bytes and the edit {3, 2, 4}, it keeps 0 to 2, adds 4 new
        // bytes and resumes at 5, giving 12.
        out.insert(out.end(), base.begin() + from, base.begin() + e.at);
        for (size_t k = 0; k < e.insert; ++k) out.push_back(static_cast<uint8_t>(rng()));
        from = e.at + e.remove;
    }
    out.insert(out.end(), base.begin() + from, base.end());
    return out;
}

int64_t KnownCost(const std::vector<KnownEdit>& edits) {
    int64_t cost = 0;
    // Replacing 5 bytes with 3 costs 5: three changed columns and two bytes left on one side. A
    // new byte may happen to equal the old one, so the real difference can be smaller.
    for (const KnownEdit& e : edits) cost += static_cast<int64_t>(std::max(e.remove, e.insert));
    return cost;
}

void ExpectValidAlignment(const Bytes& a, const Bytes& b, const Alignment& alignment) {
    const int64_t size_a = static_cast<int64_t>(a.size());
    const int64_t size_b = static_cast<int64_t>(b.size());
    EXPECT_EQ(alignment.size_a, size_a);
    EXPECT_EQ(alignment.size_b, size_b);
    int64_t at_a = 0;
    int64_t at_b = 0;
    int64_t column = 0;
    const auto& segments = alignment.segments;
    for (size_t k = 0; k < segments.size(); ++k) {
        const AlignmentSegment& s = segments[k];
        SCOPED_TRACE("segment " + std::to_string(k));
        // These assertions leave the function at the first gap or overlap, since later checks
        // index the files by these positions.
        ASSERT_EQ(s.offset_a, at_a);
        ASSERT_EQ(s.offset_b, at_b);
        ASSERT_EQ(s.column, column);
        ASSERT_GT(s.length, 0);
        if (k > 0) {
            // Neighbours of one kind should have been a single segment.
            EXPECT_NE(s.kind, segments[k - 1].kind);
        }
        const bool in_a = s.kind != SegmentKind::OnlyB;
        const bool in_b = s.kind != SegmentKind::OnlyA;
        if (in_a) {
            ASSERT_LE(at_a + s.length, size_a);
        }
        if (in_b) {
            ASSERT_LE(at_b + s.length, size_b);
        }
        if (s.kind == SegmentKind::Equal) {
            EXPECT_TRUE(
                std::equal(a.begin() + at_a, a.begin() + at_a + s.length, b.begin() + at_b));
            const bool at_start = at_a == 0 && at_b == 0;
            const bool at_end = at_a + s.length == size_a && at_b + s.length == size_b;
            // A short equal run is accepted only where it touches the start of both files or the
            // end of both.
            if (!at_start && !at_end) {
                EXPECT_GE(s.length, kMinimumEqualRun);
            }
        }
        // Inside an edit the changed columns come first, then the rest of one side only.
        if (k > 0 && s.kind == SegmentKind::Changed) {
            EXPECT_EQ(segments[k - 1].kind, SegmentKind::Equal);
        }
        if (k > 0 && (s.kind == SegmentKind::OnlyA || s.kind == SegmentKind::OnlyB)) {
            const SegmentKind before = segments[k - 1].kind;
            EXPECT_TRUE(before == SegmentKind::Equal || before == SegmentKind::Changed);
        }
        // Equal and Changed advance both files, the one-sided kinds just one; the column always
        // advances. Equal 10, Changed 3, OnlyA 2 leads to 15 in a, 13 in b and column 15.
        if (in_a) at_a += s.length;
        if (in_b) at_b += s.length;
        column += s.length;
    }
    EXPECT_EQ(at_a, size_a);
    EXPECT_EQ(at_b, size_b);
    EXPECT_EQ(alignment.columns, column);
    EXPECT_EQ(ApplyAlignmentEdits(a, b, AlignmentEdits(alignment)), b);
}

int64_t AlignmentCost(const Bytes& a, const Bytes& b, const Alignment& alignment) {
    int64_t cost = 0;
    for (const AlignmentSegment& s : alignment.segments) {
        if (s.kind == SegmentKind::OnlyA || s.kind == SegmentKind::OnlyB) cost += s.length;
        if (s.kind != SegmentKind::Changed) continue;
        // Adds 1 for each differing pair. Offsets are not checked here, so the alignment must
        // already be valid.
        for (int64_t k = 0; k < s.length; ++k) cost += a[s.offset_a + k] != b[s.offset_b + k];
    }
    return cost;
}

Bytes ApplyAlignmentEdits(const Bytes& a, const Bytes& b, const std::vector<AlignmentEdit>& edits) {
    Bytes out;
    int64_t from = 0;
    for (const AlignmentEdit& e : edits) {
        // Checked before copying, because an edit that runs backwards or past an end would form
        // invalid iterator ranges.
        if (e.offset_a < from || e.offset_a + e.length_a > static_cast<int64_t>(a.size()) ||
            e.offset_b + e.length_b > static_cast<int64_t>(b.size())) {
            ADD_FAILURE() << "an edit out of place at " << e.offset_a;
            return out;
        }
        out.insert(out.end(), a.begin() + from, a.begin() + e.offset_a);
        out.insert(out.end(), b.begin() + e.offset_b, b.begin() + e.offset_b + e.length_b);
        from = e.offset_a + e.length_a;
    }
    out.insert(out.end(), a.begin() + from, a.end());
    return out;
}
