// F8 in the aligned view: a map of the alignment's columns, made from its segments.
#include "commands/aligned_map.h"

#include <algorithm>
#include <utility>

#include "commands/difference_map.h"
#include "commands/difference_map_count.h"
#include "commands/difference_map_view.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "view/aligned_render.h"

namespace {

// Builds a one-off difference map whose positions are alignment columns, lends it to the state's
// map slot while the box is open, and then puts the positional map back. ColumnMap counts the
// whole length of a non-equal segment as differing, so the segments alone are enough.
DifferenceMapState ColumnMap(const Alignment& alignment, int cells) {
    const MapLayout layout = ComputeMapLayout(alignment.columns, alignment.columns, 0, cells);
    DifferenceMapState map;
    BeginMap(map, layout, {});
    map.kept = false;  // made again from the alignment at every F8
    for (const AlignmentSegment& segment : alignment.segments) {
        if (segment.kind == SegmentKind::Equal) continue;
        CountAllDiffering(map, segment.column, segment.column + segment.length);
    }
    // The segments have been walked to the end, so the map is marked as fully counted.
    map.counted_to = map.paired_end;
    return map;
}

}  // namespace

void AlignedDifferenceMap(ProgramState& state) {
    DifferenceMapState positional = std::move(state.difference_map);
    state.difference_map = ColumnMap(state.aligned.alignment, MapCellRoom(state.geo.ScreenRows));
    DifferenceMapState& map = state.difference_map;
    OpenBox(state, Modal::DifferenceMap, BoxBar::Switch, nullptr, DifferenceMapClick);
    const int64_t column = AlignedCursorColumn(state);
    // With 4096 columns to a cell, column 10000 lies in cell 2; the min holds a column at the end
    // to the last used cell.
    map.cursor =
        static_cast<int>(std::min<int64_t>(MapCellsUsed(map) - 1, column / map.cell_bytes));
    DrawDifferenceMap(state);
    DifferenceMapKeys(state);
    state.difference_map = std::move(positional);
}
