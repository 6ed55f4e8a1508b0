// Realign: the nearest shift that puts the bytes at the cursor beside their copy again.
#include "commands/realign.h"

#include <algorithm>
#include <vector>

#include "commands/search_kernels.h"
#include "program_state.h"
#include "system/message_box.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

// What one search for a shift found.
enum class ShiftSearch { Found, None, ReadFailed };

// Reads up to count bytes at the offset of pane p's file; gives their number, -1 on failure.
int64_t ReadPaneBytes(ProgramState& state, PaneId p, int64_t offset, uint8_t* into, int64_t count) {
    DiskFile& file = state.view.file[p].file;
    SeekFile(state.files, file, offset);
    const int64_t got = state.files.IoResult == 0 ? ReadBlock(state.files, file, into, count) : 0;
    return FetchIoResult(state.files) == 0 ? got : -1;
}

// The realigning shift of the other pane's view for pane p's cursor (the rule of the header
// with p in the active pane's part).
ShiftSearch FindShift(ProgramState& state, PaneId p, int64_t* shift) {
    const PaneId q = OtherPane(p);
    const PaneState& own = state.view.pane[p];
    const PaneState& other = state.view.pane[q];
    const int64_t a = OffsetUnderCursor(state, p);
    const int64_t b = other.TopOffset + (a - own.TopOffset);
    const int64_t other_size = state.view.file[q].FileSize;
    const int64_t n = std::min(kRealignBytes, state.view.file[p].FileSize - a);
    if (n <= 0) return ShiftSearch::None;
    // Shifts that keep the other view's TopOffset inside its file and its n bytes inside the
    // file; b is at least that TopOffset, so the lowest shift also keeps b + s at 0 or more.
    const int64_t top_room =
        std::max<int64_t>(0, other_size - state.geo.PageBytes) - other.TopOffset;
    const int64_t lowest = std::max(-kLargestShift, -other.TopOffset);
    int64_t highest = std::min({kLargestShift, other_size - n - b, top_room});
    if (highest < lowest || (highest < 1 && lowest > -1)) return ShiftSearch::None;

    std::vector<uint8_t> want(static_cast<size_t>(n));
    std::vector<uint8_t> near(static_cast<size_t>(highest - lowest + n));
    const int64_t got_want = ReadPaneBytes(state, p, a, want.data(), n);
    const int64_t got_near = got_want < 0 ? -1
                                          : ReadPaneBytes(state, q, b + lowest, near.data(),
                                                          static_cast<int64_t>(near.size()));
    if (got_near < 0) return ShiftSearch::ReadFailed;
    // A file that has shrunk since it was opened holds fewer bytes than its pane shows.
    if (got_want < n) return ShiftSearch::None;
    highest = std::min(highest, lowest + got_near - n);
    *shift = NearestShift(want.data(), static_cast<size_t>(n), near.data(), lowest, highest);
    return *shift != 0 ? ShiftSearch::Found : ShiftSearch::None;
}

}  // namespace

int64_t NearestShift(const uint8_t* want, size_t n, const uint8_t* near, int64_t lowest,
                     int64_t highest) {
    const SearchPatternSpan pattern{want, n, PatternCase::Exact};
    const auto length = static_cast<int64_t>(n);
    int64_t up = 0;
    if (highest >= 1) {
        const size_t hit =
            FirstMatch(near + (1 - lowest), static_cast<size_t>(highest - 1 + length), pattern);
        if (hit != kNotFound) up = 1 + static_cast<int64_t>(hit);
    }
    // Downwards only sizes below the upward one: a tie goes to the positive shift.
    const int64_t floor = up != 0 ? std::max(lowest, 1 - up) : lowest;
    const int64_t ceiling = std::min<int64_t>(-1, highest);
    if (floor <= ceiling) {
        const size_t hit = LastMatch(near + (floor - lowest),
                                     static_cast<size_t>(ceiling - floor + length), pattern);
        if (hit != kNotFound) return floor + static_cast<int64_t>(hit);
    }
    return up;
}

void Realign(ProgramState& state) {
    const PaneId active = state.ActivePane;
    const PaneId other = OtherPane(active);
    PaneId moved = other;
    int64_t shift = 0;
    ShiftSearch search = FindShift(state, active, &shift);
    if (search == ShiftSearch::None) {
        moved = active;
        search = FindShift(state, other, &shift);
    }
    if (search != ShiftSearch::Found) {
        MessageBox(state, search == ShiftSearch::None ? kMessageNotFound : kMessageDiskError,
                   MessageKind::Warning);
        return;
    }
    state.view.pane[moved].TopOffset += shift;
    LoadAndDrawPane(state, moved);
    PlaceCursor(state, other);
    PlaceCursor(state, active);
}
