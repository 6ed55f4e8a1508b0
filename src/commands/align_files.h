// Aligning two files: the whole alignment of A and B (alignment.h), read through the file
// layer, in memory bounded by the record limit and a few fixed buffers whatever the sizes.
//
// The walk follows one diagonal (A's offset i against B's offset j) with the vector compare
// kernel while the bytes are equal, so an equal segment is as long as the bytes allow and an
// edit begins at the first byte where the diagonal stops being equal. At a mismatch it asks
// alignment_search.h where 32 equal bytes begin next, nearest first: within kNearReach in
// memory, then over the rest of both files by anchors. The edit runs from the mismatch to
// there, its changed columns first; where nothing meets again the edit runs to the ends but
// for the equal bytes the two files end with. Ranges that are holes in both files at once
// (scan_holes.h) are equal and not read.
//
// `progress`, when given, is called between blocks with the bytes of both files passed so far
// and the sum of both sizes; true stops the alignment (Esc). The outcome says whether the
// alignment is whole; only Aligned leaves a complete one in `out` (any other leaves it empty).
// The record limit is the one `out` holds on entry. io_code gets the code of a
// failed read (fetched from IoResult).
#pragma once

#include <cstdint>
#include <functional>

#include "commands/alignment.h"
#include "system/file_access.h"

enum class AlignOutcome { Aligned, TooManyDifferences, ReadFailed, Stopped };

using AlignProgress = std::function<bool(int64_t passed, int64_t total)>;

struct AlignResult {
    AlignOutcome outcome = AlignOutcome::Aligned;
    uint16_t io_code = 0;
};

AlignResult AlignFiles(FileLayer& files, DiskFile& a, int64_t size_a, DiskFile& b, int64_t size_b,
                       Alignment& out, const AlignProgress& progress = {});
