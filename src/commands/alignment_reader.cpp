// The alignment's reads: window buffers and exact reads through the file layer.
#include "commands/alignment_reader.h"

#include <algorithm>

#include "commands/search_kernels.h"

namespace {

// Bytes compared per step of a backward check.
constexpr int64_t kBackwardStep = 64 * 1024;

}  // namespace

WindowedFile OpenWindow(DiskFile& file, int64_t size) {
    WindowedFile window;
    window.file = &file;
    window.size = size;
    window.probe.file = &file;
    return window;
}

const uint8_t* BytesAt(FileLayer& files, WindowedFile& window, int64_t position, int64_t want,
                       int64_t* available) {
    want = std::clamp<int64_t>(std::min(want, window.size - position), 0, kAlignmentWindowBytes);
    const int64_t end = window.start + window.count;
    if (position < window.start || position + want > end) {
        if (window.buffer.empty()) window.buffer.resize(static_cast<size_t>(kAlignmentWindowBytes));
        int64_t count = std::min(kAlignmentWindowBytes, window.size - position);
        // Within data known to end before a hole, read no further than it goes unless asked,
        // and elsewhere (a hole, read as zeros) no more than asked: the hole may be one the
        // other file shares, which is not read.
        const HoleProbe& probe = window.probe;
        const bool in_data = position >= probe.data_from && position < probe.data_until;
        count = std::min(count, in_data ? std::max(want, probe.data_until - position) : want);
        window.start = position;
        window.count = 0;
        if (!ReadExact(files, *window.file, position, count, window.buffer.data())) return nullptr;
        window.count = count;
    }
    *available = window.start + window.count - position;
    return window.buffer.data() + (position - window.start);
}

bool ReadExact(FileLayer& files, DiskFile& file, int64_t position, int64_t count, uint8_t* out) {
    if (count <= 0) return true;
    SeekFile(files, file, position);
    if (files.IoResult != 0) return false;
    return ReadBlock(files, file, out, count) == count;
}

int64_t EqualRunBelow(FileLayer& files, DiskFile& a, DiskFile& b, int64_t end_a, int64_t end_b,
                      int64_t limit) {
    std::vector<uint8_t> bytes_a(static_cast<size_t>(std::min(limit, kBackwardStep)));
    std::vector<uint8_t> bytes_b(bytes_a.size());
    int64_t run = 0;
    while (run < limit) {
        const int64_t step = std::min(limit - run, kBackwardStep);
        if (!ReadExact(files, a, end_a - run - step, step, bytes_a.data()) ||
            !ReadExact(files, b, end_b - run - step, step, bytes_b.data())) {
            return -1;
        }
        const size_t last =
            LastDifference(bytes_a.data(), bytes_b.data(), static_cast<size_t>(step));
        if (last != kNotFound) return run + step - 1 - static_cast<int64_t>(last);
        run += step;
    }
    return run;
}
