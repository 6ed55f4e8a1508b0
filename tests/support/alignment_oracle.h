// The alignment's oracle for tests: files made from a base by known edits, and the checks
// every alignment must pass (it covers both files in order, its equal segments are equal and
// long enough, its edits put the changed columns first, and applying its edits with the second
// file's bytes to the first gives the second).
#pragma once

#include <cstdint>
#include <vector>

#include "commands/alignment.h"

using Bytes = std::vector<uint8_t>;

// One edit of the base: `remove` bytes at `at` (an offset of the base) replaced by `insert`
// new bytes.
struct KnownEdit {
    size_t at = 0;
    size_t remove = 0;
    size_t insert = 0;
};

// The base with the edits (ascending, not overlapping) made, the new bytes seeded.
Bytes ApplyKnownEdits(const Bytes& base, const std::vector<KnownEdit>& edits, unsigned seed);
// The sum of max(remove, insert) over the edits.
int64_t KnownCost(const std::vector<KnownEdit>& edits);

// Checks the alignment of a and b with gtest expectations.
void ExpectValidAlignment(const Bytes& a, const Bytes& b, const Alignment& alignment);
// The A-only and B-only bytes plus the changed columns whose two bytes differ.
int64_t AlignmentCost(const Bytes& a, const Bytes& b, const Alignment& alignment);
// A with the edits applied, each taking its bytes from B.
Bytes ApplyAlignmentEdits(const Bytes& a, const Bytes& b, const std::vector<AlignmentEdit>& edits);
