// The comparison behind a report and the writing of its lines.
#include "commands/report_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "commands/difference_chunks.h"
#include "commands/report_lines.h"

namespace {

// A block pair is searched for differences this many bytes at a time.
constexpr size_t kPieceBytes = 256 * 1024;

// What one report holds while it is written.
struct ReportWriting {
    FileLayer& files;
    DiskFile& target;
    std::unique_ptr<char[]> lines{};             // the line buffer
    size_t held = 0;                             // bytes of lines in it
    std::unique_ptr<DifferingChunk[]> chunks{};  // the differing chunks of one piece
    int64_t differences = 0;
    bool write_failed = false;
    uint16_t io_code = 0;
    KernelLevel level = BestKernelLevel();
};

bool WriteChecked(ReportWriting& w, const void* bytes, size_t count) {
    if (count == 0) return true;
    WriteBlockCounted(w.files, w.target, bytes, static_cast<int64_t>(count));
    const uint16_t code = FetchIoResult(w.files);
    if (code != 0 && !w.write_failed) {
        w.write_failed = true;
        w.io_code = code;
    }
    return !w.write_failed;
}

bool WriteHeldLines(ReportWriting& w) {
    const bool written = WriteChecked(w, w.lines.get(), w.held);
    w.held = 0;
    return written;
}

// Appends the line for one difference, writing the buffer out first when the line would not
// fit in what is left of it.
bool AppendLine(ReportWriting& w, uint64_t offset, uint8_t first, uint8_t second) {
    ++w.differences;
    if (kReportLineBufferSize - w.held >= kLongestReportLine) {
        w.held += FormatReportLine(w.lines.get() + w.held, offset, first, second);
        return true;
    }
    char line[kLongestReportLine];
    const size_t length = FormatReportLine(line, offset, first, second);
    if (kReportLineBufferSize - w.held < length && !WriteHeldLines(w)) return false;
    std::memcpy(w.lines.get() + w.held, line, length);
    w.held += length;
    return true;
}

// The lines of one chunk's differences. Where the buffer has room for all of them they go
// straight in; else line by line, so that the buffer is written out exactly when full.
bool AppendChunk(ReportWriting& w, uint64_t base, const uint8_t* a, const uint8_t* b,
                 uint64_t bits) {
    const auto count = static_cast<size_t>(std::popcount(bits));
    if (kReportLineBufferSize - w.held < count * kLongestReportLine) {
        for (; bits != 0; bits &= bits - 1) {
            const auto j = static_cast<size_t>(std::countr_zero(bits));
            if (!AppendLine(w, base + j, a[j], b[j])) return false;
        }
        return true;
    }
    char* out = w.lines.get() + w.held;
    if (count == kChunkBytes) {
        out += FormatReportLineRun(out, base, a, b, kChunkBytes);
        bits = 0;  // every byte of the chunk differs
    }
    for (; bits != 0; bits &= bits - 1) {
        const auto j = static_cast<size_t>(std::countr_zero(bits));
        out += FormatReportLine(out, base + j, a[j], b[j]);
    }
    w.held = static_cast<size_t>(out - w.lines.get());
    w.differences += static_cast<int64_t>(count);
    return true;
}

// The lines of one block pair, a piece at a time: the chunk kernel finds the differing
// positions, so equal stretches cost only the vector compare.
ScanVerdict VisitPair(ReportWriting& w, const BlockPair& pair) {
    const auto count = static_cast<size_t>(pair.count);
    for (size_t piece = 0; piece < count; piece += kPieceBytes) {
        const size_t length = std::min(kPieceBytes, count - piece);
        const uint8_t* a = pair.a + piece;
        const uint8_t* b = pair.b + piece;
        const size_t found = FindDifferingChunks(a, b, length, w.chunks.get(), w.level);
        const auto base = static_cast<uint64_t>(pair.offset_a) + piece;
        for (size_t k = 0; k < found; ++k) {
            const DifferingChunk& chunk = w.chunks[k];
            const auto start = static_cast<size_t>(chunk.start);
            if (!AppendChunk(w, base + start, a + start, b + start, chunk.bits)) {
                return ScanVerdict::Stop;
            }
        }
    }
    return WriteHeldLines(w) ? ScanVerdict::GoOn : ScanVerdict::Stop;
}

std::string ClosingLines(const ReportRequest& request, const ReportResult& result) {
    const ReportSide& first = request.first;
    const ReportSide& second = request.second;
    const int64_t differences = result.DifferenceCount;
    if (result.ended_early != ScanEndedFile::None) {
        const ReportSide& ended = result.ended_early == ScanEndedFile::A ? first : second;
        return ReportEndedEarlyLines(differences, ended.FullPath,
                                     static_cast<uint64_t>(result.compared));
    }
    const std::string_view longer = result.first_longer ? first.FullPath : second.FullPath;
    return ReportClosingLines(differences, result.sizes_differ, longer);
}

bool HasStream(const ReportRequest& request) {
    return request.first.file->is_pipe_stream || request.second.file->is_pipe_stream;
}

// The comparison of two files of known sizes, shared holes left out.
ScanOutcome CompareSized(FileLayer& files, const ReportRequest& request, ReportWriting& w,
                         const ScanStopCheck& stop, const ReportProgress& progress,
                         ReportResult& result) {
    result.sizes_differ = request.first.FileSize != request.second.FileSize;
    result.first_longer = request.first.FileSize > request.second.FileSize;
    BlockScanRequest scan;
    scan.a = ScanSpan{request.first.file, 0, result.length};
    scan.b = ScanSpan{request.second.file, 0, result.length};
    // Where both files hold zeros there is no difference: the holes they share go unread.
    scan.zeros_hold_nothing = true;
    const ScanOutcome scanned = ScanBlocks(
        files, scan,
        [&](const BlockPair& pair) {
            if (progress) progress(pair.offset_a, result.length);
            return VisitPair(w, pair);
        },
        stop, &result.compared, &result.ended_early);
    if (scanned == ScanOutcome::ReachedEnd && progress) progress(result.compared, result.length);
    return scanned;
}

// The comparison of a pair with a stream: both read once, in step, S learnt at the end.
ScanOutcome CompareInStep(FileLayer& files, const ReportRequest& request, ReportWriting& w,
                          const ScanStopCheck& stop, const ReportProgress& progress,
                          ReportResult& result) {
    result.length = kUnknownLength;
    const InStepSide a{request.first.file, request.first.FileSize};
    const InStepSide b{request.second.file, request.second.FileSize};
    InStepEnd end;
    const ScanOutcome scanned = ScanInStep(
        files, a, b,
        [&](const BlockPair& pair) {
            if (progress) progress(pair.offset_a, kUnknownLength);
            return VisitPair(w, pair);
        },
        stop, &end);
    result.compared = end.compared;
    if (scanned != ScanOutcome::ReachedEnd) return scanned;
    result.length = end.length;
    result.sizes_differ = end.sizes_differ;
    result.first_longer = end.first_longer;
    result.ended_early = end.ended_early;
    if (progress) progress(result.compared, kUnknownLength);
    return scanned;
}

}  // namespace

int64_t ReportLength(const ReportRequest& request) {
    return request.first.FileSize < request.second.FileSize ? request.first.FileSize
                                                            : request.second.FileSize;
}

ReportResult WriteCompareReport(FileLayer& files, const ReportRequest& request,
                                const ScanStopCheck& stop, const ReportProgress& progress) {
    ReportResult result;
    result.length = ReportLength(request);
    ReportWriting w{files, *request.target};
    w.lines.reset(new (std::nothrow) char[kReportLineBufferSize]);
    w.chunks.reset(new (std::nothrow) DifferingChunk[ChunkCount(kPieceBytes)]);
    if (!w.lines || !w.chunks) {
        result.outcome = ReportOutcome::NoMemory;
        return result;
    }
    const std::string header = ReportHeaderLine(request.first.BareName, request.second.BareName);
    if (!WriteChecked(w, header.data(), header.size())) {
        result.outcome = ReportOutcome::WriteFailed;
        result.io_code = w.io_code;
        return result;
    }

    const ScanOutcome scanned = HasStream(request)
                                    ? CompareInStep(files, request, w, stop, progress, result)
                                    : CompareSized(files, request, w, stop, progress, result);
    result.DifferenceCount = w.differences;
    switch (scanned) {
        case ScanOutcome::ReachedEnd:
            result.outcome = ReportOutcome::Finished;
            break;
        case ScanOutcome::VisitorStopped:  // only a failed write stops it
            result.outcome = ReportOutcome::WriteFailed;
            result.io_code = w.io_code;
            return result;
        case ScanOutcome::StopAsked:
            result.outcome = ReportOutcome::Stopped;
            return result;
        case ScanOutcome::ReadFailed:
            result.outcome = ReportOutcome::ReadFailed;
            return result;
        case ScanOutcome::NoMemory:
            result.outcome = ReportOutcome::NoMemory;
            return result;
    }
    const std::string closing = ClosingLines(request, result);
    if (!WriteChecked(w, closing.data(), closing.size())) {
        result.outcome = ReportOutcome::WriteFailed;
        result.io_code = w.io_code;
    }
    return result;
}
