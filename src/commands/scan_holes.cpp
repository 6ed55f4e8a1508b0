// Hole runs above and below a position, from the file system's data and hole reports.
#include "commands/scan_holes.h"

#include <algorithm>

namespace {

bool KnownData(const HoleProbe& probe, int64_t position) {
    return position >= probe.data_from && position < probe.data_until;
}

// True when no byte of [from, to) may hold data.
bool HoleBetween(FileLayer& files, HoleProbe& probe, int64_t from, int64_t to) {
    return NextDataOffset(files, *probe.file, from) >= to;
}

// The file's size now: a hole reported up to the end of a file covers no byte past it, where
// a read would find the file ended. 0 when it cannot be told (a block device reports none).
int64_t SizeNow(FileLayer& files, const HoleProbe& probe) {
    FileFingerprint now;
    return TakeFingerprint(files, *probe.file, &now) ? now.size : 0;
}

}  // namespace

int64_t HoleAbove(FileLayer& files, HoleProbe& probe, int64_t position, int64_t limit) {
    if (limit <= 0 || KnownData(probe, position)) return 0;
    const int64_t data = NextDataOffset(files, *probe.file, position);
    if (data == position) {
        // Remember how far this data goes, so that the blocks that read it ask nothing.
        probe.data_from = position;
        probe.data_until = std::max(position + 1, NextHoleOffset(files, *probe.file, position));
        return 0;
    }
    if (data == kNoDataAfter) {
        return std::clamp<int64_t>(SizeNow(files, probe) - position, 0, limit);
    }
    return std::min(limit, data - position);
}

int64_t HoleBelow(FileLayer& files, HoleProbe& probe, int64_t position, int64_t limit) {
    limit = std::min(limit, position);
    if (limit <= 0 || KnownData(probe, position - 1)) return 0;
    if (!HoleBetween(files, probe, position - 1, position)) return 0;
    if (SizeNow(files, probe) < position) return 0;
    if (HoleBetween(files, probe, position - limit, position)) return limit;
    // [position - low, position) is a hole and [position - high, position) is not.
    int64_t low = 1;
    int64_t high = limit;
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        if (HoleBetween(files, probe, position - middle, position)) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}
