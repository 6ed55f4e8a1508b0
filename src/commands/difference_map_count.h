// Counting the difference map: its layout, the positions that differ because a byte lies
// outside its file, and one upward pass over the positions paired inside both files.
//
// Layout. With d the shift, x runs from 0 to L - 1, L = max(FileSize[upper], FileSize[lower] -
// d); the upper file's byte x pairs with the lower file's byte x + d, and a pair with a byte
// outside its file differs. There is room for C cells; each covers w = max(1, ceil(L / C))
// positions, so ceil(L / w) of them are used.
//
// Counting. BeginMap fills the record for a layout: the positions outside the paired range all
// counted, nothing of the paired range yet. CountPairedPositions reads both panes' files through
// the block scanner, from counted_to on, and counts per cell with the vector difference kernels
// (CountDifferences; FirstDifference only for a cell's first difference), one pass whatever the
// number of differences; holes shared by both files are not read. It ends at the end of the
// paired range (a file that now ends before it counts the positions it lacks as different), when
// `stop` says so (counted_to then tells how far it got), or on a failed read or a lack of
// memory; the record then stays as far as it got. Memory: the scanner's two blocks and two
// numbers per cell.
#pragma once

#include <cstdint>

#include "commands/block_scanner.h"
#include "commands/difference_map_state.h"

struct ProgramState;

// Cells on each row of the map.
constexpr int kMapCellsPerRow = 64;

struct MapLayout {
    int64_t shift = 0;
    int64_t length = 0;      // L
    int64_t cell_bytes = 1;  // w
    int cells = 0;           // C
    int used = 0;            // cells in use
    int64_t paired_begin = 0;
    int64_t paired_end = 0;
};

// The cells the screen has room for: 64 on each of the rows 3 to ScreenRows - 4.
int MapCellRoom(int screen_rows);

MapLayout ComputeMapLayout(int64_t upper_size, int64_t lower_size, int64_t shift, int cells);

// Cells in use of a map.
int MapCellsUsed(const DifferenceMapState& map);
// True when every position of the cell is counted.
bool MapCellCounted(const DifferenceMapState& map, int cell);
bool MapComplete(const DifferenceMapState& map);
// The first and the last position of the cell.
int64_t MapCellFirst(const DifferenceMapState& map, int cell);
int64_t MapCellLast(const DifferenceMapState& map, int cell);

// True when the kept map was made for this layout and these files.
bool MapFits(const DifferenceMapState& map, const MapLayout& layout,
             const std::array<FileFingerprint, 2>& files);

// Counts every position of [from, to) as differing.
void CountAllDiffering(DifferenceMapState& map, int64_t from, int64_t to);

void BeginMap(DifferenceMapState& map, const MapLayout& layout,
              const std::array<FileFingerprint, 2>& files);

ScanOutcome CountPairedPositions(ProgramState& state, const ScanStopCheck& stop);
