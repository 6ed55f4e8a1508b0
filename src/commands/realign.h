// Realign (F6): after bytes were inserted into one file or deleted from it, moves one view so
// that the bytes from the active cursor on stand beside their copies in the other file again.
//
// The rule. Let a be the active cursor's offset, b the offset the other pane shows at the same
// screen place, and n = min(64, FileSize[active] - a). A shift s, 1 <= |s| <= 65,536, realigns
// when the other file's bytes b + s + k equal the active file's bytes a + k for k = 0 .. n - 1,
// all of them inside the other file, and the other pane's TopOffset + s lies between 0 and the
// largest TopOffset its file allows. Realign takes the realigning shift of smallest |s|, the
// positive one on a tie, and moves the other view by it. When none realigns it tries the same
// with the panes' roles swapped (a the other cursor's offset, b the active pane's offset at
// that screen place) and moves the active view by the shift found. When that fails too it shows
// message 5, "Target not found", and nothing moves; a read that fails shows "Disk I/O error"
// and nothing moves. Both cursors keep their screen places; SyncMode keeps its state; the next
// pass of the main loop recolours the differences and rewrites the status fields.
//
// How. The n bytes and the other file's bytes that the allowed shifts can bring beside them
// (at most 128 KiB and 64 bytes) are read through the panes' own files in one read each; the
// vector pattern kernels then look for the bytes upwards from shift +1 and downwards from -1,
// the downward search stopping short of the size already found upwards.
#pragma once

#include <cstddef>
#include <cstdint>

struct ProgramState;

constexpr int64_t kLargestShift = 65536;
constexpr int64_t kRealignBytes = 64;

// The realigning shift of smallest size for the n bytes `want` among the shifts lowest ..
// highest (0 left out), the positive one on a tie; 0 when none. `near` holds the other file's
// bytes from the one shift `lowest` brings beside want[0] up to the last one shift `highest`
// brings beside want[n - 1]: highest - lowest + n bytes (nothing when highest < lowest).
int64_t NearestShift(const uint8_t* want, size_t n, const uint8_t* near, int64_t lowest,
                     int64_t highest);

void Realign(ProgramState& state);
