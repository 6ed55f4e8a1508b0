// Where two files meet again: the in-memory window search and the anchor search.
#include "commands/alignment_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "commands/alignment.h"
#include "commands/anchor_marks.h"

namespace {

constexpr size_t kWindow = static_cast<size_t>(kMinimumEqualRun);

// The in-memory tables: twice as many slots as the reach has windows.
constexpr int kNearSlotBits = 17;
constexpr size_t kNearSlots = size_t{1} << kNearSlotBits;
static_assert(kNearSlots >= 2 * kNearReach);
constexpr uint32_t kNoPlace = UINT32_MAX;

// The rolling hash of a 32-byte window: the sum of byte k times kBase^(31 - k), modulo 2^64.
constexpr uint64_t kBase = 0x100000001B3;
constexpr uint64_t BasePower(size_t n) {
    uint64_t power = 1;
    for (size_t k = 0; k < n; ++k) power *= kBase;
    return power;
}
constexpr uint64_t kOutgoingWeight = BasePower(kWindow);

uint64_t WindowHash(const uint8_t* bytes) {
    uint64_t hash = 0;
    for (size_t k = 0; k < kWindow; ++k) hash = hash * kBase + bytes[k];
    return hash;
}

uint64_t RollHash(uint64_t hash, uint8_t outgoing, uint8_t incoming) {
    return hash * kBase + incoming - outgoing * kOutgoingWeight;
}

size_t SlotOf(uint64_t key) { return (key * 0x9E3779B97F4A7C15ULL) >> (64 - kNearSlotBits); }

void PrepareTable(WindowTable& table) {
    if (!table.keys.empty()) return;
    table.keys.assign(kNearSlots, 0);
    table.places.assign(kNearSlots, 0);
    table.stamps.assign(kNearSlots, 0);
}

// A new search: every slot of both tables becomes empty.
void NextStamp(AlignmentSearch& search) {
    if (++search.stamp == 0) {
        std::fill(search.near_a.stamps.begin(), search.near_a.stamps.end(), 0);
        std::fill(search.near_b.stamps.begin(), search.near_b.stamps.end(), 0);
        search.stamp = 1;
    }
}

// Puts the place under the key; a key already there takes the later place.
void InsertWindow(WindowTable& table, uint32_t stamp, uint64_t key, uint32_t place) {
    for (size_t slot = SlotOf(key);; slot = (slot + 1) & (kNearSlots - 1)) {
        if (table.stamps[slot] != stamp) {
            table.stamps[slot] = stamp;
            table.keys[slot] = key;
            table.places[slot] = place;
            return;
        }
        if (table.keys[slot] == key) {
            table.places[slot] = place;
            return;
        }
    }
}

uint32_t FindWindow(const WindowTable& table, uint32_t stamp, uint64_t key) {
    for (size_t slot = SlotOf(key);; slot = (slot + 1) & (kNearSlots - 1)) {
        if (table.stamps[slot] != stamp) return kNoPlace;
        if (table.keys[slot] == key) return table.places[slot];
    }
}

// Anchors are about 2^level bytes apart (anchor_marks.h).
constexpr int kFirstAnchorLevel = 12;
constexpr int kLastAnchorLevel = 24;
constexpr int64_t kAnchorBlock = int64_t{1} << 19;

uint64_t ContentKey(const uint8_t* window) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(window), kWindow));
}

// One file's pass of the anchor search.
struct AnchorSide {
    WindowedFile* window = nullptr;
    int64_t from = 0;  // the mismatch's offset in this file
    std::unordered_map<uint64_t, AnchorEntry>* own = nullptr;
    const std::unordered_map<uint64_t, AnchorEntry>* other = nullptr;
    bool is_a = false;
};

struct AnchorHit {
    bool found = false;
    int64_t a = 0;
    int64_t b = 0;
    int64_t distance = 0;
};

// Whether 32 bytes at a in A equal those at b in B, by reading both.
bool WindowsEqual(FileLayer& files, WindowedFile& a, WindowedFile& b, int64_t at_a, int64_t at_b,
                  bool* failed) {
    uint8_t bytes_a[kWindow];
    uint8_t bytes_b[kWindow];
    if (!ReadExact(files, *a.file, at_a, kMinimumEqualRun, bytes_a) ||
        !ReadExact(files, *b.file, at_b, kMinimumEqualRun, bytes_b)) {
        *failed = true;
        return false;
    }
    return std::memcmp(bytes_a, bytes_b, kWindow) == 0;
}

// Passes one side over the windows that start in [from + distance, from + distance +
// kAnchorBlock); false when a read failed.
bool PassBlock(FileLayer& files, AlignmentSearch& search, AnchorSide& side, WindowedFile& a,
               WindowedFile& b, int64_t i, int64_t j, int64_t distance, int level,
               AnchorHit& best) {
    const int64_t begin = side.from + distance;
    const int64_t windows =
        std::min(kAnchorBlock, side.window->size - begin - kMinimumEqualRun + 1);
    if (windows <= 0) return true;
    int64_t available = 0;
    const uint8_t* bytes =
        BytesAt(files, *side.window, begin, windows + kMinimumEqualRun - 1, &available);
    if (bytes == nullptr) return false;
    FindAnchorPlaces(bytes, windows, level, search.anchor_places);
    int64_t previous = -2;
    for (const int64_t index : search.anchor_places) {
        // In a run of one repeated byte every place is an anchor of the same content as the
        // one before it, which can be no nearer hit: only the run's first counts.
        const bool repeats =
            index == previous + 1 && bytes[index + kWindow - 1] == bytes[index - 1];
        previous = index;
        if (repeats) continue;
        const int64_t start = begin + index;
        const uint64_t key = ContentKey(bytes + index);
        const auto hit = side.other->find(key);
        if (hit != side.other->end()) {
            const int64_t at_a = side.is_a ? start : hit->second.offset;
            const int64_t at_b = side.is_a ? hit->second.offset : start;
            const int64_t d = std::max(at_a - i, at_b - j);
            if (!best.found || d < best.distance) {
                bool failed = false;
                if (WindowsEqual(files, a, b, at_a, at_b, &failed)) best = {true, at_a, at_b, d};
                if (failed) return false;
            }
        }
        side.own->emplace(key, AnchorEntry{start, AnchorMark(bytes + index)});
    }
    return true;
}

// Halves the anchors' density on both sides.
void RaiseLevel(AlignmentSearch& search, int& level) {
    ++level;
    const auto drop = [level](auto& index) {
        std::erase_if(index,
                      [level](const auto& entry) { return !AnchorAt(entry.second.mark, level); });
    };
    drop(search.anchors_a);
    drop(search.anchors_b);
}

}  // namespace

Reconnection SearchNear(AlignmentSearch& search, const uint8_t* a, int64_t count_a,
                        const uint8_t* b, int64_t count_b, int64_t reach) {
    PrepareTable(search.near_a);
    PrepareTable(search.near_b);
    NextStamp(search);
    const int64_t windows_a = std::min(count_a - kMinimumEqualRun + 1, reach + 1);
    const int64_t windows_b = std::min(count_b - kMinimumEqualRun + 1, reach + 1);
    const int64_t last = std::max(windows_a, windows_b);
    uint64_t hash_a = 0;
    uint64_t hash_b = 0;
    for (int64_t d = 0; d < last; ++d) {
        const bool has_a = d < windows_a;
        const bool has_b = d < windows_b;
        const uint32_t place = static_cast<uint32_t>(d);
        if (has_a) {
            hash_a = d == 0 ? WindowHash(a) : RollHash(hash_a, a[d - 1], a[d + kWindow - 1]);
            InsertWindow(search.near_a, search.stamp, hash_a, place);
        }
        if (has_b) {
            hash_b = d == 0 ? WindowHash(b) : RollHash(hash_b, b[d - 1], b[d + kWindow - 1]);
            InsertWindow(search.near_b, search.stamp, hash_b, place);
        }
        // The hit nearest the diagonal: A's window at d against B's latest, and B's at d
        // against A's latest.
        Reconnection best;
        int64_t best_skew = 0;
        if (has_a) {
            const uint32_t p = FindWindow(search.near_b, search.stamp, hash_a);
            if (p != kNoPlace && std::memcmp(a + d, b + p, kWindow) == 0) {
                best = {true, d, p};
                best_skew = d - p;
            }
        }
        if (has_b) {
            const uint32_t q = FindWindow(search.near_a, search.stamp, hash_b);
            if (q != kNoPlace && (!best.found || d - q < best_skew) &&
                std::memcmp(a + q, b + d, kWindow) == 0) {
                best = {true, q, d};
            }
        }
        if (best.found) return best;
    }
    return {};
}

AnchorOutcome SearchByAnchors(FileLayer& files, AlignmentSearch& search, WindowedFile& a,
                              WindowedFile& b, int64_t i, int64_t j, const AnchorStop& stop,
                              Reconnection* found) {
    search.anchors_a.clear();
    search.anchors_b.clear();
    AnchorSide side_a{&a, i, &search.anchors_a, &search.anchors_b, true};
    AnchorSide side_b{&b, j, &search.anchors_b, &search.anchors_a, false};
    int level = kFirstAnchorLevel;
    for (int64_t distance = 0;; distance += kAnchorBlock) {
        if (i + distance >= a.size && j + distance >= b.size) return AnchorOutcome::NothingMeets;
        if (stop && stop(distance)) return AnchorOutcome::Stopped;
        AnchorHit best;
        if (!PassBlock(files, search, side_a, a, b, i, j, distance, level, best) ||
            !PassBlock(files, search, side_b, a, b, i, j, distance, level, best)) {
            return AnchorOutcome::ReadFailed;
        }
        if (best.found) {
            // The equal run may begin before the anchor: push it back as far as it goes.
            const int64_t run = EqualRunBelow(files, *a.file, *b.file, best.a, best.b,
                                              std::min(best.a - i, best.b - j));
            if (run < 0) return AnchorOutcome::ReadFailed;
            *found = {true, best.a - run, best.b - run};
            return AnchorOutcome::Found;
        }
        while (level<kLastAnchorLevel&& static_cast<int64_t>(
                   std::max(search.anchors_a.size(), search.anchors_b.size()))>
                   kAnchorsPerSide) {
            RaiseLevel(search, level);
        }
    }
}
