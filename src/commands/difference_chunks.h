// The differing bytes of two spans, 64 positions at a time: the kernel behind a report that
// writes one line per differing byte. A pure function over byte spans, no state.
//
// FindDifferingChunks cuts the span into chunks of 64 bytes (the last one may be shorter) and
// writes, in ascending order, one DifferingChunk for each chunk that holds a difference: the
// chunk's first index and a mask whose bit j is set when a[start + j] != b[start + j] (bits
// beyond the span's end are 0). Chunks without a difference write nothing. It gives the number
// of entries written; `out` must have room for ChunkCount(size). The loop over the chunks has no
// branch that depends on the data, so differences at random places cost no mispredicted jump,
// and equal stretches pass at the speed of the vector compare. It exists in a portable form and,
// on x86-64, in SSE2 and AVX2 forms (the levels of search_kernels.h), which give the same
// entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "commands/search_kernels.h"

constexpr size_t kChunkBytes = 64;

struct DifferingChunk {
    uint64_t start = 0;
    uint64_t bits = 0;
    bool operator==(const DifferingChunk&) const = default;
};

constexpr size_t ChunkCount(size_t size) { return (size + kChunkBytes - 1) / kChunkBytes; }

size_t FindDifferingChunks(const uint8_t* a, const uint8_t* b, size_t size, DifferingChunk* out,
                           KernelLevel level = BestKernelLevel());
