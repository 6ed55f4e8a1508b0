// Holes met by a block scan: how far, from a position and in the scan's direction, every file
// of the scan holds no data (so that its bytes all read as zeros).
//
// The file system is asked through the file layer (NextDataOffset, NextHoleOffset), never read.
// Going up, one question per file tells where the next data starts; going down, a hole's lower
// edge is found by halving (about 35 questions for a hole of any size). A file system that
// reports no holes makes every answer 0: the scan then reads everything, as before.
#pragma once

#include <cstdint>

#include "system/file_access.h"

// One file of a scan with what is known of it: a range that holds data, so that a dense file
// is asked only once going up.
struct HoleProbe {
    DiskFile* file = nullptr;
    int64_t data_from = 0;  // [data_from, data_until) is known to hold data
    int64_t data_until = 0;
};

// Bytes from `position` upwards that are a hole in the file: 0 when the byte at `position` may
// hold data, `limit` at most (also when no data follows up to the file's end).
int64_t HoleAbove(FileLayer& files, HoleProbe& probe, int64_t position, int64_t limit);
// Bytes below `position` (the bytes position - 1, position - 2, ...) that are a hole in the
// file: 0 when the byte at position - 1 may hold data, `limit` at most.
int64_t HoleBelow(FileLayer& files, HoleProbe& probe, int64_t position, int64_t limit);
