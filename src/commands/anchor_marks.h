// The anchor kernel of the alignment: which places of a span are content-defined anchors. A
// pure function over bytes, no state.
//
// The mark of place w is the 32-bit word of bytes[w..w+3] (little-endian) times kAnchorFactor,
// modulo 2^32; a place is an anchor at `level` when the top `level` bits (1 to 31) of its mark
// are 0, so about one place in 2^level is one, decided by those four bytes alone (the same
// content is an anchor wherever it lies). FindAnchorPlaces writes, ascending, the places
// w < count that are anchors (bytes must hold count + 3 bytes) and gives how many. It exists in
// a portable form and, on x86-64, an AVX2 form (the levels of search_kernels.h) that gives the
// same places: it tests 32 places with four loads and multiplies and looks closer only where
// one of them is an anchor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "commands/search_kernels.h"

constexpr uint32_t kAnchorFactor = 0x9E3779B1U;

uint32_t AnchorMark(const uint8_t* place);
inline bool AnchorAt(uint32_t mark, int level) { return (mark >> (32 - level)) == 0; }

void FindAnchorPlaces(const uint8_t* bytes, int64_t count, int level, std::vector<int64_t>& places,
                      KernelLevel kernel = BestKernelLevel());
