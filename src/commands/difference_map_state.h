// The difference map's record in the program state: the map F8 made last, kept so that the next
// F8 shows it at once, and the map's cursor while it is on the screen.
//
// Positions x = 0 .. length - 1 pair the upper file's byte x with the lower file's byte x +
// shift. Cell i covers the positions [i * cell_bytes, (i + 1) * cell_bytes); `differing` and
// `first_difference` hold, per cell in use, how many of its positions differ and the lowest of
// them found so far. Positions with a byte outside its file are counted when the map is begun;
// those with both bytes inside, [paired_begin, paired_end), are counted by reading both files,
// upwards, and those below counted_to are done. The map is complete when counted_to has reached
// paired_end. `files` holds what fstat told of both files when the map was begun: a map whose
// files have changed since (size, modification time, or another file under the pane) is not
// shown again.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "system/file_access.h"

constexpr int64_t kNoDifferenceYet = std::numeric_limits<int64_t>::max();

struct DifferenceMapState {
    bool kept = false;
    int64_t shift = 0;  // TopOffset[lower] - TopOffset[upper] when the map was begun
    int64_t length = 0;
    int64_t cell_bytes = 1;
    int cells = 0;  // the cells the screen has room for
    int64_t paired_begin = 0;
    int64_t paired_end = 0;
    int64_t counted_to = 0;
    std::vector<int64_t> differing;
    std::vector<int64_t> first_difference;
    std::array<FileFingerprint, 2> files{};  // indexed by PaneId
    int cursor = 0;                          // the cell under the map's cursor
};
