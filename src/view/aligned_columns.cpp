// What a column of the alignment holds, the column of an offset, and the edits' first columns.
#include "view/aligned_columns.h"

namespace {

// Finds what stands at a column on either side, which column holds an offset and where the
// neighbouring edits begin. StartColumnWalk searches once for the segment, WalkCell works out the
// cell from that segment's start, and StepColumnWalk goes on by one column, keeping index the
// segment of column. The walk holds a pointer to the alignment, which must outlive it.
bool GapOnSide(SegmentKind kind, bool in_a) {
    return in_a ? kind == SegmentKind::OnlyB : kind == SegmentKind::OnlyA;
}

// Whether segment i is the first of an edit: not equal, after an equal one or the start.
bool BeginsEdit(const Alignment& alignment, size_t i) {
    const auto& segments = alignment.segments;
    if (segments[i].kind == SegmentKind::Equal) return false;
    return i == 0 || segments[i - 1].kind == SegmentKind::Equal;
}

}  // namespace

ColumnWalk StartColumnWalk(const Alignment& alignment, int64_t column) {
    ColumnWalk walk;
    walk.alignment = &alignment;
    walk.column = column;
    // Without segments index stays 0; WalkCell tests for that case before it uses the index.
    if (!alignment.segments.empty()) walk.index = SegmentOfColumn(alignment, column);
    return walk;
}

ColumnCell WalkCell(const ColumnWalk& walk, bool in_a) {
    const Alignment& alignment = *walk.alignment;
    ColumnCell cell;
    if (walk.column >= alignment.columns || alignment.segments.empty()) {
        cell.past_end = true;
        cell.gap = true;
        cell.offset = in_a ? alignment.size_a : alignment.size_b;
        return cell;
    }
    const AlignmentSegment& s = alignment.segments[walk.index];
    cell.kind = s.kind;
    cell.gap = GapOnSide(s.kind, in_a);
    const int64_t start = in_a ? s.offset_a : s.offset_b;
    // In a segment at column 32 with offset_a 20, column 35 holds A's byte 23; if the segment is a
    // gap in A, each of its columns gives 20.
    cell.offset = cell.gap ? start : start + (walk.column - s.column);
    return cell;
}

void StepColumnWalk(ColumnWalk& walk) {
    ++walk.column;
    const auto& segments = walk.alignment->segments;
    // On the last segment index stays put while column runs on; WalkCell then goes by the column
    // count.
    if (walk.index + 1 < segments.size() && walk.column >= segments[walk.index + 1].column) {
        ++walk.index;
    }
}

ColumnCell CellOfColumn(const Alignment& alignment, bool in_a, int64_t column) {
    return WalkCell(StartColumnWalk(alignment, column), in_a);
}

int64_t ColumnOfOffset(const Alignment& alignment, bool in_a, int64_t offset) {
    const int64_t size = in_a ? alignment.size_a : alignment.size_b;
    if (alignment.segments.empty() || size == 0) return 0;
    if (offset >= size) offset = size - 1;
    if (offset < 0) offset = 0;
    const AlignmentSegment& s = alignment.segments[SegmentOfOffset(alignment, in_a, offset)];
    return s.column + (offset - (in_a ? s.offset_a : s.offset_b));
}

int64_t NextEditColumn(const Alignment& alignment, int64_t column) {
    const auto& segments = alignment.segments;
    if (segments.empty()) return -1;
    // An edit may be several unequal segments in a row. From inside one, its remaining segments
    // are passed over because BeginsEdit wants an equal segment before them.
    for (size_t i = SegmentOfColumn(alignment, column) + 1; i < segments.size(); ++i) {
        if (BeginsEdit(alignment, i)) return segments[i].column;
    }
    return -1;
}

int64_t PreviousEditColumn(const Alignment& alignment, int64_t column) {
    const auto& segments = alignment.segments;
    if (segments.empty()) return -1;
    // The loop starts with the segment that holds column. From the middle of an edit it gives that
    // edit's own start; from its first column, the strict comparison passes on to the edit before.
    for (size_t i = SegmentOfColumn(alignment, column) + 1; i-- > 0;) {
        if (BeginsEdit(alignment, i) && segments[i].column < column) return segments[i].column;
    }
    return -1;
}
