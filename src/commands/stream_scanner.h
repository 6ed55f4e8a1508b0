// The in-step scanner for a pair of files of which one or both are a FIFO or pipe read in order
// (DiskFile::is_pipe_stream): each read once, forward from offset 0, with no seek and no copy.
//
// What is read. The byte at offset d of file A pairs with the byte at offset d of file B. Block
// by block, file A is asked for up to a block, never beyond the smaller known size (a file that
// is no stream has its measured size, a stream none), and file B for as many bytes as file A
// gave, as the block scanner asks them (block_scanner.h); each pair holds the bytes both gave.
// Reads go through ReadInOrder, so the bytes a stream's measure read ahead come first. Memory is
// two buffers of up to 1 MiB, taken at the start and given back at the end.
//
// How it ends. A stream's length is known where a read finds its end; the scan stops at the
// first end it meets and learns only what a comparison of the whole files up to the shorter
// one's end needs: S, the smaller of the two lengths, and whether the lengths differ and which
// file is the longer. Where that rests on whether a stream goes on, one more byte of it is read
// (and dropped); a stream is never read to its end beyond that. A file that is no stream and
// gives fewer bytes than its size (it shrank) before S ended early, as in the block scanner;
// the early end wins over a stream's later bytes.
//
// Order per block: read, poll `stop` (if given), visit. Outcomes as the block scanner's; a
// failed read's code is fetched (IoResult is 0 afterwards).
#pragma once

#include <cstdint>

#include "commands/block_scanner.h"
#include "system/file_access.h"

// One file of the scan: the open record, and its measured size when it is no stream.
struct InStepSide {
    DiskFile* file = nullptr;
    int64_t size = 0;
};

// What the scan learnt when it reached the end.
struct InStepEnd {
    int64_t compared = 0;  // bytes of each file visited
    // S, the smaller length; kUnknownLength when a file ended early (then S lies beyond
    // `compared`, where the stream went on).
    int64_t length = 0;
    // Whether the lengths differ and which is the longer; only where no file ended early.
    bool sizes_differ = false;
    bool first_longer = false;  // with sizes_differ: file A is the longer
    ScanEndedFile ended_early = ScanEndedFile::None;
};

constexpr int64_t kUnknownLength = -1;

ScanOutcome ScanInStep(FileLayer& files, const InStepSide& a, const InStepSide& b,
                       const BlockVisitor& visit, const ScanStopCheck& stop, InStepEnd* end);
