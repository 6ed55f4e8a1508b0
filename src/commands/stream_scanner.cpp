// The in-step scanner of a stream pair: sequential reads, and the end learnt as it comes.
#include "commands/stream_scanner.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Bytes asked for per file and block; the smaller size when the heap has no room for that.
constexpr int64_t kLargestBlock = int64_t{1} << 20;
constexpr int64_t kSmallestBlock = 32 * 1024;

// Buffers start on a page boundary: the kernel copies whole pages into them several times
// faster than into a buffer shifted against its pages (reads in order start at offsets that are
// multiples of the block, so they stay aligned).
constexpr size_t kBufferAlignment = 4096;

struct FreeBuffer {
    void operator()(uint8_t* buffer) const {
        ::operator delete (buffer, std::align_val_t{kBufferAlignment});
    }
};
using Buffer = std::unique_ptr<uint8_t[], FreeBuffer>;

Buffer TakeBuffer(int64_t size) {
    return Buffer(static_cast<uint8_t*>(::operator new (
        static_cast<size_t>(size), std::align_val_t{kBufferAlignment}, std::nothrow)));
}

struct InStepBuffers {
    Buffer a;
    Buffer b;
    int64_t block = 0;
};

bool TakeBuffers(InStepBuffers& buffers) {
    for (const int64_t size : {kLargestBlock, kSmallestBlock}) {
        buffers.a = TakeBuffer(size);
        buffers.b = TakeBuffer(size);
        if (buffers.a && buffers.b) {
            buffers.block = size;
            return true;
        }
    }
    return false;
}

// Reads up to count bytes in order; -1 when the read failed (its code fetched).
int64_t ReadPiece(FileLayer& files, DiskFile& file, uint8_t* buffer, int64_t count) {
    const int64_t got = ReadInOrder(files, file, buffer, count);
    return FetchIoResult(files) != 0 ? -1 : got;
}

// Whether the stream gives one more byte: 1 when it does, 0 at its end, -1 when the read failed.
int64_t GoesOn(FileLayer& files, DiskFile& file) {
    uint8_t byte = 0;
    return ReadPiece(files, file, &byte, 1);
}

// The end where file `ended` gave its last byte at `at` and the other file gave as many, or more
// (other_gave_more). Gives the outcome; a failed look at whether the other goes on fails it.
ScanOutcome EndAt(FileLayer& files, const InStepSide& ended, const InStepSide& other,
                  bool ended_is_a, bool other_gave_more, int64_t at, InStepEnd* end) {
    end->compared = at;
    const bool ended_is_stream = ended.file->is_pipe_stream;
    const bool other_is_stream = other.file->is_pipe_stream;
    // A file that is no stream ends within its size (the reads stay within it): it shrank.
    // A stream's end is its length.
    // The other file is longer when it gave more, or is no stream (its size lies beyond the
    // reads), or is a stream that goes on.
    bool other_longer = true;
    if (!other_gave_more && other_is_stream) {
        const int64_t more = GoesOn(files, *other.file);
        if (more < 0) return ScanOutcome::ReadFailed;
        other_longer = more > 0;
    }
    if (!ended_is_stream && at < ended.size && other_longer) {
        // S lies beyond: the other file still goes on, this one shrank short of it.
        end->length = kUnknownLength;
        end->ended_early = ended_is_a ? ScanEndedFile::A : ScanEndedFile::B;
        return ScanOutcome::ReachedEnd;
    }
    end->length = at;
    // A file that is no stream and shrank to the stream's very length still has its measured
    // size, which is more.
    end->sizes_differ = other_longer || (!ended_is_stream && ended.size != at);
    end->first_longer = end->sizes_differ && (ended_is_a ? !other_longer : other_longer);
    return ScanOutcome::ReachedEnd;
}

}  // namespace

ScanOutcome ScanInStep(FileLayer& files, const InStepSide& a, const InStepSide& b,
                       const BlockVisitor& visit, const ScanStopCheck& stop, InStepEnd* end) {
    *end = InStepEnd{};
    int64_t limit = kUpToFileEnd;  // the smaller size of the files that are no stream
    if (!a.file->is_pipe_stream) limit = std::min(limit, a.size);
    if (!b.file->is_pipe_stream) limit = std::min(limit, b.size);
    InStepBuffers buffers;
    if (!TakeBuffers(buffers)) return ScanOutcome::NoMemory;

    int64_t done = 0;  // bytes of each file visited
    for (;;) {
        const int64_t asked = std::min(buffers.block, limit - done);
        if (asked == 0) {
            // The file that is no stream reached its size: the stream, which went as far,
            // decides whether the lengths differ.
            const bool a_is_stream = a.file->is_pipe_stream;
            end->compared = done;
            end->length = done;
            const int64_t more = GoesOn(files, a_is_stream ? *a.file : *b.file);
            if (more < 0) return ScanOutcome::ReadFailed;
            end->sizes_differ = more > 0;
            end->first_longer = more > 0 && a_is_stream;
            return ScanOutcome::ReachedEnd;
        }
        const int64_t got_a = ReadPiece(files, *a.file, buffers.a.get(), asked);
        if (got_a < 0) return ScanOutcome::ReadFailed;
        const int64_t got_b = got_a > 0 ? ReadPiece(files, *b.file, buffers.b.get(), got_a) : 0;
        if (got_b < 0) return ScanOutcome::ReadFailed;
        if (stop && stop()) return ScanOutcome::StopAsked;
        const int64_t count = std::min(got_a, got_b);
        if (count > 0) {
            const BlockPair pair{buffers.a.get(), buffers.b.get(), done, done, count};
            if (visit(pair) == ScanVerdict::Stop) return ScanOutcome::VisitorStopped;
        }
        done += count;
        end->compared = done;
        if (got_b < got_a) return EndAt(files, b, a, false, true, done, end);
        if (got_a < asked) return EndAt(files, a, b, true, false, done, end);
    }
}
