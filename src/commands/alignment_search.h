// Where two files meet again after a mismatch: the first place (a, b) at or after the
// mismatch (i, j) where kMinimumEqualRun equal bytes begin, nearest by max(a - i, b - j).
//
// SearchNear looks in memory, up to `reach` bytes beyond the mismatch in both files: it walks
// the distance d up from 0 and at each d puts the 32-byte windows at d of both sides into a
// hash table of their side (a rolling hash; each key keeps its latest place) and looks the
// window of each side up in the other side's table, so that the first hit is at the smallest
// d, and of the hits at that d the one nearest the mismatch's own diagonal is taken. Every hit
// is checked byte for byte. It costs in proportion to the distance found, so a changed byte in
// an equal stretch costs a few dozen steps.
//
// SearchByAnchors looks over the whole rest of both files, for edits longer than the reach or
// to tell that nothing meets again: it passes over both rests in step, block by block, picks
// content-defined anchors (windows whose first four bytes hash under a threshold, so the same
// content is an anchor in both files) and keeps the nearest anchor of each content in an index
// per side; an anchor met on one side is looked up in the other side's index. The indexes stay
// within kAnchorsPerSide entries: when one grows past it, the threshold halves on both sides
// and the anchors it no longer takes leave. A hit is checked by reading both places, then
// pushed back while the bytes before it are equal.
//
// All tables live in an AlignmentSearch record that the caller owns and reuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "commands/alignment_reader.h"

// How far the in-memory search looks beyond a mismatch.
constexpr int64_t kNearReach = 64 * 1024;
constexpr int64_t kAnchorsPerSide = int64_t{1} << 15;

// One side's windows of the in-memory search: open addressing, a slot empty unless its stamp
// is the current search's.
struct WindowTable {
    std::vector<uint64_t> keys;
    std::vector<uint32_t> places;
    std::vector<uint32_t> stamps;
};

struct AnchorEntry {
    int64_t offset = 0;
    uint32_t mark = 0;  // tells whether a threshold takes the anchor
};

struct AlignmentSearch {
    WindowTable near_a;
    WindowTable near_b;
    uint32_t stamp = 0;
    std::unordered_map<uint64_t, AnchorEntry> anchors_a;
    std::unordered_map<uint64_t, AnchorEntry> anchors_b;
    std::vector<int64_t> anchor_places;  // one block's anchors
};

struct Reconnection {
    bool found = false;
    int64_t a = 0;  // where the equal run begins in A (relative for SearchNear)
    int64_t b = 0;
};

// a[0..count_a) and b[0..count_b): the bytes from the mismatch on (those that the files hold
// up to reach + 31 bytes beyond it). Places relative to a[0] and b[0].
Reconnection SearchNear(AlignmentSearch& search, const uint8_t* a, int64_t count_a,
                        const uint8_t* b, int64_t count_b, int64_t reach);

enum class AnchorOutcome { Found, NothingMeets, ReadFailed, Stopped };

// Polled between blocks with the distance passed beyond the mismatch; true stops the search.
using AnchorStop = std::function<bool(int64_t distance)>;

// Over the rests of both files from (i, j); *found gets absolute places.
AnchorOutcome SearchByAnchors(FileLayer& files, AlignmentSearch& search, WindowedFile& a,
                              WindowedFile& b, int64_t i, int64_t j, const AnchorStop& stop,
                              Reconnection* found);
