// The difference map's counts: layout, positions outside the files, and the paired pass.
#include "commands/difference_map_count.h"

#include <algorithm>

#include "commands/search_kernels.h"
#include "program_state.h"

namespace {

// Rows the screen has that hold no cells: the title row, the box's frame, its info line, the
// blank row below the cells and the key bar.
constexpr int kRowsBesideCells = 6;

// Integer division puts a position in its cell: with cell_bytes 16, position 35 falls in cell 2,
// which covers 32 to 47. Positions must lie in 0 to length - 1, as the result indexes the per-cell
// vectors.
int CellOf(const DifferenceMapState& map, int64_t position) {
    return static_cast<int>(position / map.cell_bytes);
}

// Counts every position of [from, to) as differing, whatever its cell.
// Counts the differences of one block pair, cell by cell: x is the upper file's offset of a[0].
void CountPair(DifferenceMapState& map, const BlockPair& pair) {
    // A block pair may cross cell borders, so it is cut there. With cell_bytes 16, offset_a 10 and
    // count 30, the pieces are 6, 16 and 8 bytes, for cells 0, 1 and 2.
    int64_t done = 0;
    while (done < pair.count) {
        const int64_t x = pair.offset_a + done;
        const int cell = CellOf(map, x);
        const int64_t piece = std::min(pair.count - done, (cell + 1) * map.cell_bytes - x);
        const uint8_t* a = pair.a + done;
        const uint8_t* b = pair.b + done;
        const auto size = static_cast<size_t>(piece);
        const size_t differing = CountDifferences(a, b, size);
        if (differing > 0) {
            map.differing[static_cast<size_t>(cell)] += static_cast<int64_t>(differing);
            int64_t& first = map.first_difference[static_cast<size_t>(cell)];
            // A cell that already has a difference at or below x needs no search. One that shares
            // its upper end with the positions past paired_end starts with a higher first
            // difference from BeginMap, which a paired one must still lower.
            if (first > x) {
                first = std::min(first, x + static_cast<int64_t>(FirstDifference(a, b, size)));
            }
        }
        done += piece;
    }
}

}  // namespace

// Adds whole stretches without looking at bytes, so a position handed over twice is counted twice.
// An empty range changes nothing.
void CountAllDiffering(DifferenceMapState& map, int64_t from, int64_t to) {
    while (from < to) {
        const int cell = CellOf(map, from);
        const int64_t cell_end = std::min(to, (cell + 1) * map.cell_bytes);
        map.differing[static_cast<size_t>(cell)] += cell_end - from;
        int64_t& first = map.first_difference[static_cast<size_t>(cell)];
        first = std::min(first, from);
        from = cell_end;
    }
}

// A screen of 25 rows gives 64 * 19 = 1216 cells. A screen too low for the box still gets one
// row's worth, so the room is never zero or negative.
int MapCellRoom(int screen_rows) {
    return kMapCellsPerRow * std::max(1, screen_rows - kRowsBesideCells);
}

// For sizes 1000 and 900, shift 100 and 64 cells, length is max(1000, 800) = 1000, cell_bytes is
// 1000 / 64 rounded up = 16, used is 63, and the paired range is [0, 800).
MapLayout ComputeMapLayout(int64_t upper_size, int64_t lower_size, int64_t shift, int cells) {
    MapLayout layout;
    layout.shift = shift;
    layout.cells = cells;
    // At least one position, so that even two empty files give a map with one cell.
    layout.length = std::max<int64_t>(1, std::max(upper_size, lower_size - shift));
    const int64_t room = std::max(1, cells);
    layout.cell_bytes = std::max<int64_t>(1, (layout.length + room - 1) / room);
    layout.used = static_cast<int>((layout.length + layout.cell_bytes - 1) / layout.cell_bytes);
    // Both bytes inside their files: 0 <= x < upper_size and 0 <= x + shift < lower_size.
    layout.paired_begin = std::min(layout.length, std::max<int64_t>(0, -shift));
    // Files that do not overlap get an empty range at paired_begin, not an end below it. With
    // sizes 50 and 900 and shift -100 both ends are 100, so the two outside ranges meet without
    // overlapping.
    layout.paired_end = std::max(layout.paired_begin, std::min(upper_size, lower_size - shift));
    return layout;
}

int MapCellsUsed(const DifferenceMapState& map) { return static_cast<int>(map.differing.size()); }

int64_t MapCellFirst(const DifferenceMapState& map, int cell) { return cell * map.cell_bytes; }

// The last cell in use may be short: with length 1000 and cell_bytes 16, cell 62 ends at 999, not
// 1007.
int64_t MapCellLast(const DifferenceMapState& map, int cell) {
    return std::min(map.length, (cell + 1) * map.cell_bytes) - 1;
}

// The pass stops at paired_end, so cells that start there or later need the second test; BeginMap
// has counted them already. Cells wholly below paired_begin meet the first test from the start.
bool MapCellCounted(const DifferenceMapState& map, int cell) {
    return MapCellLast(map, cell) < map.counted_to || MapCellFirst(map, cell) >= map.paired_end;
}

bool MapComplete(const DifferenceMapState& map) { return map.counted_to >= map.paired_end; }

// cell_bytes and the number of cells in use follow from length and cells, so they need no test of
// their own. Progress is not compared either: an incomplete map fits too, and its count can go on
// from counted_to.
bool MapFits(const DifferenceMapState& map, const MapLayout& layout,
             const std::array<FileFingerprint, 2>& files) {
    return map.kept && map.shift == layout.shift && map.length == layout.length &&
           map.cells == layout.cells && map.paired_begin == layout.paired_begin &&
           map.paired_end == layout.paired_end && SameFingerprint(map.files[0], files[0]) &&
           SameFingerprint(map.files[1], files[1]);
}

void BeginMap(DifferenceMapState& map, const MapLayout& layout,
              const std::array<FileFingerprint, 2>& files) {
    // Starting from a fresh record also puts the cursor back on cell 0 and drops the old counts.
    map = DifferenceMapState{};
    map.kept = true;
    map.shift = layout.shift;
    map.length = layout.length;
    map.cell_bytes = layout.cell_bytes;
    map.cells = layout.cells;
    map.paired_begin = layout.paired_begin;
    map.paired_end = layout.paired_end;
    map.counted_to = layout.paired_begin;
    map.files = files;
    map.differing.assign(static_cast<size_t>(layout.used), 0);
    map.first_difference.assign(static_cast<size_t>(layout.used), kNoDifferenceYet);
    // The vectors and cell_bytes must be set before this, since CountAllDiffering divides by the
    // one and indexes the others.
    CountAllDiffering(map, 0, layout.paired_begin);
    CountAllDiffering(map, layout.paired_end, layout.length);
}

// Can be called again after a stop: it resumes at counted_to and adds to the counts already there.
ScanOutcome CountPairedPositions(ProgramState& state, const ScanStopCheck& stop) {
    DifferenceMapState& map = state.difference_map;
    if (MapComplete(map)) return ScanOutcome::ReachedEnd;
    BlockScanRequest request;
    // Both spans have the same length, the lower one moved by the shift: with shift 100 and a
    // paired range of [0, 800), the lower file is read over [100, 900).
    request.a = ScanSpan{&state.view.file[kUpperPane].file, map.counted_to, map.paired_end};
    request.b = ScanSpan{&state.view.file[kLowerPane].file, map.counted_to + map.shift,
                         map.paired_end + map.shift};
    request.zeros_hold_nothing = true;
    int64_t passed = 0;
    const ScanOutcome outcome = ScanBlocks(
        state.files, request,
        [&map](const BlockPair& pair) {
            CountPair(map, pair);
            return ScanVerdict::GoOn;
        },
        stop, &passed);
    // `passed` is measured from where this call began, so it is added before counted_to changes.
    const int64_t reached = map.counted_to + passed;
    if (outcome == ScanOutcome::ReachedEnd) {
        // A file that ends early lacks the bytes it would pair: they differ.
        CountAllDiffering(map, reached, map.paired_end);
        // Set to the full end even if a file ended early, since the rest has just been counted;
        // otherwise MapComplete would stay false.
        map.counted_to = map.paired_end;
    } else {
        // The next call must start exactly here: lower would count positions twice, higher would
        // leave some out.
        map.counted_to = reached;
    }
    return outcome;
}
