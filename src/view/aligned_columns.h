// The columns of an alignment as the aligned view reads them: what a column holds on either
// side, the column of a file offset, and where edits begin.
//
// The upper pane shows file A, the lower pane file B. A column beyond the alignment's last one
// is past the end on both sides. A gap, and a column past the end, stands at the offset of its
// side's next byte (the file's size after its last byte), which is what the view shows as the
// address and the offset field there. All lookups are binary searches over the segments; a
// walk steps over consecutive columns without searching again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "commands/alignment.h"
#include "view/geometry.h"

inline bool PaneShowsA(PaneId p) { return p == kUpperPane; }

struct ColumnCell {
    SegmentKind kind = SegmentKind::Equal;  // the kind of the column's segment
    bool past_end = false;                  // beyond the alignment's columns
    bool gap = false;                       // this side has no byte here (also past the end)
    int64_t offset = 0;                     // the byte's offset, or the side's next byte
};

// Consecutive columns from a first one.
struct ColumnWalk {
    const Alignment* alignment = nullptr;
    size_t index = 0;  // the segment of `column`
    int64_t column = 0;
};

ColumnWalk StartColumnWalk(const Alignment& alignment, int64_t column);
ColumnCell WalkCell(const ColumnWalk& walk, bool in_a);
void StepColumnWalk(ColumnWalk& walk);

ColumnCell CellOfColumn(const Alignment& alignment, bool in_a, int64_t column);
// The column that holds the byte at `offset` of A (in_a) or B; an offset at or past the file's
// end gives the column of its last byte.
int64_t ColumnOfOffset(const Alignment& alignment, bool in_a, int64_t offset);
// The first column of the next edit beginning after `column`, or of the nearest edit beginning
// before it; -1 when there is none.
int64_t NextEditColumn(const Alignment& alignment, int64_t column);
int64_t PreviousEditColumn(const Alignment& alignment, int64_t column);
