// The block scanner: paced, page-aligned block reads of one or two files in step.
#include "commands/block_scanner.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

#include "commands/scan_holes.h"

namespace {

// Bytes read per file and block: a scan starts at a quarter of the largest size, so that even a
// slow device is polled soon, and the sizes follow the time blocks take (PaceBlocks).
constexpr int64_t kLargestBlock = int64_t{1} << 20;
constexpr int64_t kFirstBlock = kLargestBlock / 4;
// Blocks never get smaller than this; it also is the buffer size when memory is short.
constexpr int64_t kSmallestBlock = 32 * 1024;
// The time one block may take: the stop check is asked after every block.
constexpr auto kBlockTime = std::chrono::milliseconds(20);

// Buffers start on a page boundary (see ReadAt).
constexpr int64_t kBufferAlignment = 4096;

struct FreeBlock {
    void operator()(uint8_t* block) const {
        ::operator delete (block, std::align_val_t{kBufferAlignment});
    }
};
using BlockBuffer = std::unique_ptr<uint8_t[], FreeBlock>;

// What one scan holds; the buffers go back when it ends.
struct ScanRun {
    BlockBuffer buffer_a;  // block bytes, and room for the bytes before them in their page
    BlockBuffer buffer_b;
    int64_t capacity = kLargestBlock;  // bytes a buffer holds, not counting its lead page
    int64_t block = kFirstBlock;       // bytes asked for per read
    HoleProbe probe_a;                 // what is known of the files' holes
    HoleProbe probe_b;
};

BlockBuffer TakeBuffer(int64_t block) {
    const auto size = static_cast<size_t>(block + kBufferAlignment);
    // Null when the heap has no room: the caller then tries a smaller size.
    return BlockBuffer(static_cast<uint8_t*>(
        ::operator new (size, std::align_val_t{kBufferAlignment}, std::nothrow)));
}

// Takes the scan's buffers, the largest size the heap gives; false when not even the smallest.
bool TakeBuffers(ScanRun& run, bool two_files) {
    for (const int64_t size : {kLargestBlock, kSmallestBlock}) {
        run.buffer_a = TakeBuffer(size);
        if (two_files && run.buffer_a) run.buffer_b = TakeBuffer(size);
        if (run.buffer_a && (!two_files || run.buffer_b)) {
            run.capacity = size;
            run.block = std::min(kFirstBlock, size);
            return true;
        }
        run.buffer_a.reset();
        run.buffer_b.reset();
    }
    return false;
}

// Reads up to count bytes from the position into the buffer and points *data at them; gives
// their number, or -1 when the seek or the read failed. The read starts at the page boundary
// at or below the position: the kernel copies a page into a buffer that starts at the same
// place in its page several times faster than into one that is shifted against it.
int64_t ReadAt(FileLayer& files, DiskFile& file, int64_t position, uint8_t* buffer, int64_t count,
               const uint8_t** data) {
    const int64_t lead = position % kBufferAlignment;
    SeekFile(files, file, position - lead);
    const int64_t got = files.IoResult == 0 ? ReadBlock(files, file, buffer, lead + count) : 0;
    if (FetchIoResult(files) != 0) return -1;
    *data = buffer + lead;
    return std::max<int64_t>(0, got - lead);
}

// Reads the block pair at the offsets: up to count bytes of file A, and of file B as many as
// file A gave. Gives the bytes both hold, or -1 on a failed read; *short_file is the file that
// gave fewer bytes than it was asked for (B when both did), None when neither did.
int64_t ReadPair(FileLayer& files, const BlockScanRequest& request, ScanRun& run, BlockPair& pair,
                 int64_t count, ScanEndedFile* short_file) {
    int64_t got = ReadAt(files, *request.a.file, pair.offset_a, run.buffer_a.get(), count, &pair.a);
    *short_file = got < count ? ScanEndedFile::A : ScanEndedFile::None;
    if (got > 0 && request.b.file != nullptr) {
        const int64_t got_b =
            ReadAt(files, *request.b.file, pair.offset_b, run.buffer_b.get(), got, &pair.b);
        if (got_b >= 0 && got_b < got) *short_file = ScanEndedFile::B;
        got = got_b < 0 ? -1 : std::min(got, got_b);
    }
    return got;
}

// Sizes the next block after the time this one took: a slow block shrinks the next ones in
// proportion (to half the allowed time), a quick one doubles them, up to the buffers' size.
void PaceBlocks(ScanRun& run, std::chrono::steady_clock::time_point began) {
    const auto took = std::chrono::steady_clock::now() - began;
    if (took > kBlockTime) {
        const double share = std::chrono::duration<double>(kBlockTime / 2) / took;
        const auto scaled = static_cast<int64_t>(static_cast<double>(run.block) * share);
        run.block = std::max(kSmallestBlock, scaled / kSmallestBlock * kSmallestBlock);
    } else if (took < kBlockTime / 4) {
        run.block = std::min(run.capacity, run.block * 2);
    }
}

// Bytes of each file the scan covers: the shorter span (a negative span covers nothing).
int64_t ScanLength(const BlockScanRequest& request) {
    int64_t length = request.a.end - request.a.begin;
    if (request.b.file != nullptr) length = std::min(length, request.b.end - request.b.begin);
    return std::max<int64_t>(0, length);
}

// Bytes from the next block's start side on that are a hole in every file of the scan,
// `remaining` at most; 0 when the request does not let holes be left out.
int64_t HoleRun(FileLayer& files, const BlockScanRequest& request, ScanRun& run, int64_t distance,
                int64_t remaining) {
    if (!request.zeros_hold_nothing) return 0;
    const bool forward = request.direction == ScanDirection::Forward;
    const auto hole_of = [&](const ScanSpan& span, HoleProbe& probe) {
        return forward ? HoleAbove(files, probe, span.begin + distance, remaining)
                       : HoleBelow(files, probe, span.end - distance, remaining);
    };
    int64_t hole = hole_of(request.a, run.probe_a);
    if (hole > 0 && request.b.file != nullptr)
        hole = std::min(hole, hole_of(request.b, run.probe_b));
    return hole;
}

}  // namespace

ScanOutcome ScanBlocks(FileLayer& files, const BlockScanRequest& request, const BlockVisitor& visit,
                       const ScanStopCheck& stop, int64_t* passed, ScanEndedFile* ended) {
    const bool forward = request.direction == ScanDirection::Forward;
    int64_t remaining = ScanLength(request);  // bytes of the span not yet passed
    const auto note_passed = [passed](int64_t bytes) {
        if (passed != nullptr) *passed = bytes;
    };
    note_passed(0);
    if (ended != nullptr) *ended = ScanEndedFile::None;
    if (remaining == 0) return ScanOutcome::ReachedEnd;
    ScanRun run;
    if (!TakeBuffers(run, request.b.file != nullptr)) return ScanOutcome::NoMemory;
    run.probe_a.file = request.a.file;
    run.probe_b.file = request.b.file;

    // The distance of the next block from the span's start side (its begin forward, its end
    // backward).
    int64_t distance = 0;
    for (;;) {
        // A hole in every file: every candidate starting in it before its last `overlap` bytes
        // lies wholly in zeros, so the next block starts there.
        const int64_t hole = HoleRun(files, request, run, distance, remaining);
        if (hole > request.overlap) {
            if (hole >= remaining) {
                note_passed(distance + remaining);
                return ScanOutcome::ReachedEnd;
            }
            note_passed(distance + hole);
            distance += hole - request.overlap;
            remaining -= hole - request.overlap;
            if (stop && stop()) return ScanOutcome::StopAsked;
            continue;
        }
        const auto began = std::chrono::steady_clock::now();
        const int64_t asked = std::min(run.block, remaining);
        BlockPair pair;
        pair.offset_a = forward ? request.a.begin + distance : request.a.end - distance - asked;
        if (request.b.file != nullptr) {
            pair.offset_b = forward ? request.b.begin + distance : request.b.end - distance - asked;
        }
        ScanEndedFile short_file = ScanEndedFile::None;
        const int64_t count = ReadPair(files, request, run, pair, asked, &short_file);
        if (count < 0) return ScanOutcome::ReadFailed;
        if (stop && stop()) return ScanOutcome::StopAsked;
        const auto note_ended = [ended, short_file] {
            if (ended != nullptr) *ended = short_file;
        };
        if (count == 0) {
            note_ended();
            return ScanOutcome::ReachedEnd;
        }
        pair.count = count;
        if (visit(pair) == ScanVerdict::Stop) return ScanOutcome::VisitorStopped;
        note_passed(distance + count);
        note_ended();
        const int64_t advance = asked - request.overlap;
        if (count < asked || asked == remaining || advance <= 0) return ScanOutcome::ReachedEnd;
        distance += advance;
        remaining -= advance;
        PaceBlocks(run, began);
    }
}
