// The alignment's reads: a window of one file kept in a buffer, so that the walk over both
// files and the search for where they meet again look at bytes in memory, and exact reads at
// any offset for the checks that go backwards.
//
// Every read goes through the file layer (SeekFile, ReadBlock), which leaves the file's
// position anywhere; each read seeks first. A read that fails, or gives fewer bytes than the
// file's measured size promises, is a failure: IoResult holds its code, or none when the file
// only got shorter.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/scan_holes.h"
#include "system/file_access.h"

// Bytes one window buffer holds.
constexpr int64_t kAlignmentWindowBytes = int64_t{1} << 20;

struct WindowedFile {
    DiskFile* file = nullptr;
    int64_t size = 0;
    std::vector<uint8_t> buffer;  // kAlignmentWindowBytes, taken at the first read
    int64_t start = 0;            // the file offset of buffer[0]
    int64_t count = 0;            // bytes of the buffer that hold the file's bytes
    HoleProbe probe;              // what is known of the file's holes
};

WindowedFile OpenWindow(DiskFile& file, int64_t size);

// The file's bytes from `position` on, as many of `want` (at most kAlignmentWindowBytes) as
// the file holds: the pointer to the byte at `position` and, in *available, how many follow it
// in memory (at least min(want, size - position)). nullptr when the read failed. A new read
// takes a whole buffer within the data the probe knows to hold `position`, and only `want`
// bytes elsewhere.
const uint8_t* BytesAt(FileLayer& files, WindowedFile& window, int64_t position, int64_t want,
                       int64_t* available);

// Reads exactly `count` bytes at `position` into `out`; false on a failed or short read.
bool ReadExact(FileLayer& files, DiskFile& file, int64_t position, int64_t count, uint8_t* out);

// How many bytes below end_a in A equal the bytes below end_b in B, going down from
// end_a - 1 and end_b - 1, `limit` at most; -1 when a read failed.
int64_t EqualRunBelow(FileLayer& files, DiskFile& a, DiskFile& b, int64_t end_a, int64_t end_b,
                      int64_t limit);
