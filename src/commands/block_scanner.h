// The block scanner: reads one file, or two in step, block by block and hands each block (pair)
// to a visitor. It draws nothing and knows no keys; the search steps and patterns, and the
// compare report, put their screens and their Esc around it.
//
// What is read. Each file has a span [begin, end) of offsets to cover. Two files are read in
// step: the byte of file A at begin_a + d pairs with the byte of file B at begin_b + d
// (forward), or the byte at end_a - 1 - d with the one at end_b - 1 - d (backward), for d below
// the shorter span's length. Forward blocks go up from the begins, backward blocks down from
// the ends; consecutive blocks share `overlap` bytes (a pattern search passes its pattern's
// length less one, so a candidate lying across two blocks lies wholly in one of them).
// kUpToFileEnd as an end means "as far as the file goes": the scan then ends at the first
// short read.
//
// Blocks. A scan reads into two page-aligned buffers of its own (one for a one-file scan) of up
// to 1 MiB each, taken at its start and given back at its end; it starts with quarter-size blocks
// and sizes each next block after the time the last one took, reading, polling and visiting
// included: blocks shrink when one takes over 20 ms and grow when one is quick, so a stop asked
// for between blocks is seen within a few tens of milliseconds on any device.
//
// What a pair holds. Only bytes that the last reads gave: file B is asked for as many bytes as
// file A gave, and the pair's count is the smaller of the two counts. A read that gives fewer
// bytes than asked (a file ended, or shrank since it was measured) makes its pair the last one,
// as at the end of the file. A pair is never empty.
//
// Holes. With zeros_hold_nothing the caller declares that its visitor finds nothing where
// every byte is 0 (in both files of a two-file scan): a difference step, or a pattern that holds
// a byte other than 0. The scanner then asks the file system where data lies (scan_holes.h) and
// leaves out, unread and unvisited, the ranges that are holes in every file of the scan, save
// their `overlap` bytes next to the data, so that a candidate running across a hole's edge is
// still seen whole. A hole against data is read, as zeros. What the visitor finds is exactly
// what it would find reading every byte; only the number of pairs differs.
//
// Order per block: read, poll `stop` (if given), visit. A range left out as a hole counts as a
// block: `stop` is polled after it. Outcome: the visitor stopped, the span
// or a file ended, `stop` said yes, a seek or read failed, or no buffer could be had. A failed
// read's code is fetched (IoResult is 0 afterwards); a code left in IoResult before the scan
// counts as a failure of its first read. The files' positions are left wherever the reads left
// them. `passed`, when given, tells how far the scan got: the bytes of each span, counted from
// its start side, that visited pairs and left-out holes covered; at the end of the span that is
// the shorter span's length, and less when a file ended before it. `ended`, when given, tells
// which file did so: the one whose read gave fewer bytes than asked, so the one that ended
// first, and file A when both ended at one place (file B is only asked for what A gave); None
// when the scan ended otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "system/file_access.h"

constexpr int64_t kUpToFileEnd = std::numeric_limits<int64_t>::max();

enum class ScanDirection { Forward, Backward };

// One file of a scan: an open DiskFile that the caller owns, and the offsets to cover.
struct ScanSpan {
    DiskFile* file = nullptr;
    int64_t begin = 0;
    int64_t end = kUpToFileEnd;
};

struct BlockScanRequest {
    ScanDirection direction = ScanDirection::Forward;
    ScanSpan a;
    ScanSpan b;  // b.file == nullptr: a one-file scan of file A
    int64_t overlap = 0;
    bool zeros_hold_nothing = false;  // holes in every file may be left out (see above)
};

// The bytes of one block: count bytes of file A from offset_a at a[0..count-1] and, in a
// two-file scan, as many of file B from offset_b at b[0..count-1] (b is nullptr otherwise).
// The bytes stay valid until the visitor returns.
struct BlockPair {
    const uint8_t* a = nullptr;
    const uint8_t* b = nullptr;
    int64_t offset_a = 0;
    int64_t offset_b = 0;
    int64_t count = 0;
};

enum class ScanVerdict { GoOn, Stop };

enum class ScanOutcome { VisitorStopped, ReachedEnd, StopAsked, ReadFailed, NoMemory };

// The file whose early end ended a scan.
enum class ScanEndedFile { None, A, B };

using BlockVisitor = std::function<ScanVerdict(const BlockPair& pair)>;
// Asked between blocks; true ends the scan (the search passes "Esc typed").
using ScanStopCheck = std::function<bool()>;

ScanOutcome ScanBlocks(FileLayer& files, const BlockScanRequest& request, const BlockVisitor& visit,
                       const ScanStopCheck& stop = {}, int64_t* passed = nullptr,
                       ScanEndedFile* ended = nullptr);
