// The alignment's records: appending segments and edits, and looking them up.
#include "commands/alignment.h"

#include <algorithm>

namespace {

// Keeps the segments contiguous: each starts, in both files and in columns, where the one before
// it ends, which lets the lookups search the start fields by halves. Appending builds the list
// from front to back, and a written byte splits and rejoins segments in place without moving any
// other start. The edits and totals come from one walk that takes neighbouring non-equal segments
// together. Throughout, a segment's length counts as 0 in the file where it is a gap.
int64_t LengthInA(SegmentKind kind, int64_t length) {
    return kind == SegmentKind::OnlyB ? 0 : length;
}
int64_t LengthInB(SegmentKind kind, int64_t length) {
    return kind == SegmentKind::OnlyA ? 0 : length;
}

}  // namespace

bool AppendSegment(Alignment& alignment, SegmentKind kind, int64_t length) {
    if (length <= 0) return true;
    auto& segments = alignment.segments;
    if (!segments.empty() && segments.back().kind == kind) {
        segments.back().length += length;
    } else {
        // The limit is on records, not columns: a length that joins the last segment gets in even
        // when the list is full.
        if (static_cast<int64_t>(segments.size()) >= alignment.record_limit) return false;
        AlignmentSegment segment;
        segment.kind = kind;
        segment.column = alignment.columns;
        if (!segments.empty()) {
            // After an A-only segment of 8 at offsets 100 and 90, the next one starts at 108 and
            // 90. The first segment keeps the default zeros.
            const AlignmentSegment& last = segments.back();
            segment.offset_a = last.offset_a + LengthInA(last.kind, last.length);
            segment.offset_b = last.offset_b + LengthInB(last.kind, last.length);
        }
        segments.push_back(segment);
        segments.back().length = length;
    }
    alignment.columns += length;
    return true;
}

// 5 bytes of A against 3 of B give 3 changed columns and 2 A-only; the B-only part is empty and
// dropped. When this returns false, the earlier parts may already be in the list.
bool AppendEdit(Alignment& alignment, int64_t length_a, int64_t length_b) {
    const int64_t changed = std::min(length_a, length_b);
    return AppendSegment(alignment, SegmentKind::Changed, changed) &&
           AppendSegment(alignment, SegmentKind::OnlyA, length_a - changed) &&
           AppendSegment(alignment, SegmentKind::OnlyB, length_b - changed);
}

size_t SegmentOfColumn(const Alignment& alignment, int64_t column) {
    const auto& segments = alignment.segments;
    // Finds the first segment that starts after the column and steps back one: with starts 0, 40
    // and 50, column 45 stops at 50 and gives index 1.
    const auto after =
        std::upper_bound(segments.begin(), segments.end(), column,
                         [](int64_t c, const AlignmentSegment& s) { return c < s.column; });
    return after == segments.begin() ? 0 : static_cast<size_t>(after - segments.begin()) - 1;
}

size_t SegmentOfOffset(const Alignment& alignment, bool in_a, int64_t offset) {
    const auto& segments = alignment.segments;
    const auto start_of = [in_a](const AlignmentSegment& s) {
        return in_a ? s.offset_a : s.offset_b;
    };
    // A segment that is a gap in this file starts at the same offset as the one after it. The
    // search passes all such ties and takes the last, so an offset of 10 shared by a gap and an
    // equal segment lands on the equal one.
    const auto after =
        std::upper_bound(segments.begin(), segments.end(), offset,
                         [&](int64_t o, const AlignmentSegment& s) { return o < start_of(s); });
    size_t index =
        after == segments.begin() ? 0 : static_cast<size_t>(after - segments.begin()) - 1;
    // A segment of the other file alone holds no byte of this one; the one before it does.
    const SegmentKind other_only = in_a ? SegmentKind::OnlyB : SegmentKind::OnlyA;
    if (index > 0 && segments[index].kind == other_only) --index;
    return index;
}

bool MarkByteWritten(Alignment& alignment, bool in_a, int64_t offset) {
    auto& segments = alignment.segments;
    const size_t index = SegmentOfOffset(alignment, in_a, offset);
    // A copy, since the erase below would leave a reference dangling while the pieces are still
    // derived from it.
    const AlignmentSegment whole = segments[index];
    if (whole.kind != SegmentKind::Equal) return true;
    const int64_t at = offset - (in_a ? whole.offset_a : whole.offset_b);
    std::vector<AlignmentSegment> pieces;
    const auto piece = [&](SegmentKind kind, int64_t from, int64_t length) {
        if (length <= 0) return;
        pieces.push_back(
            {whole.offset_a + from, whole.offset_b + from, whole.column + from, length, kind});
    };
    // A write 40 bytes into an equal segment of 100 gives equal 40, changed 1, equal 59. At either
    // end the empty piece is left out, which puts the changed one directly beside the neighbour.
    piece(SegmentKind::Equal, 0, at);
    piece(SegmentKind::Changed, at, 1);
    piece(SegmentKind::Equal, at + 1, whole.length - at - 1);
    // One record goes and the pieces come in. The check stands before the erase, so a refusal
    // leaves the list untouched, and it counts the records before any are joined.
    const int64_t grown = static_cast<int64_t>(segments.size() + pieces.size()) - 1;
    if (grown > alignment.record_limit) return false;
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(index));
    segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(index), pieces.begin(),
                    pieces.end());
    // Joins the new pieces' ends to neighbours of the same kind.
    const auto join = [&segments](size_t first) {
        if (first + 1 >= segments.size() || segments[first].kind != segments[first + 1].kind)
            return;
        segments[first].length += segments[first + 1].length;
        segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(first) + 1);
    };
    // The right end goes first: joining on the left removes a record and would shift the index of
    // the last piece. A lone equal byte between two changed segments ends up with both in one
    // record.
    join(index + pieces.size() - 1);
    if (index > 0) join(index - 1);
    return true;
}

std::vector<AlignmentEdit> AlignmentEdits(const Alignment& alignment) {
    std::vector<AlignmentEdit> edits;
    bool open = false;
    for (const AlignmentSegment& s : alignment.segments) {
        if (s.kind == SegmentKind::Equal) {
            open = false;
            continue;
        }
        // Only the first segment of a run sets the offsets; the rest add their lengths, so changed
        // 3 and A-only 2 make one edit of 5 bytes against 3.
        if (!open) edits.push_back(AlignmentEdit{s.offset_a, s.offset_b, 0, 0});
        open = true;
        edits.back().length_a += LengthInA(s.kind, s.length);
        edits.back().length_b += LengthInB(s.kind, s.length);
    }
    return edits;
}

AlignmentTotals TotalsOf(const Alignment& alignment) {
    AlignmentTotals totals;
    bool open = false;
    for (const AlignmentSegment& s : alignment.segments) {
        // Counted on entering a run, before open is updated, so the number agrees with the length
        // of AlignmentEdits.
        if (s.kind != SegmentKind::Equal && !open) ++totals.edits;
        open = s.kind != SegmentKind::Equal;
        if (s.kind == SegmentKind::OnlyA) totals.only_a += s.length;
        if (s.kind == SegmentKind::OnlyB) totals.only_b += s.length;
        if (s.kind == SegmentKind::Changed) totals.changed += s.length;
    }
    return totals;
}
