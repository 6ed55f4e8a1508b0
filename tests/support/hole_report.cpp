/*
 * Replaces a file table's hole queries with answers from a shared HoleReport and adds up the bytes
 * its reads return. The report is looked up by file index, which comes from the real system calls
 * and not from the table being changed. The lambdas share ownership of the report, so a test can
 * alter it between calls.
 */
#include "support/hole_report.h"

#include <algorithm>

namespace {

// What the real system tells of an open file (a zeroed FileInfo when it cannot).
FileInfo InfoOf(FileHandle handle) {
    FileInfo info;
    FileFailure ignored;
    if (!SystemFileOps().info(handle, &info, &ignored)) info = FileInfo{};
    return info;
}

int64_t SizeOf(FileHandle handle) { return InfoOf(handle).size; }

}  // namespace

FileKey InodeOf(FileHandle handle) { return InfoOf(handle).identity.index; }

FileKey InodeOfName(const std::string& name) {
    FileInfo info;
    FileFailure ignored;
    if (!SystemFileOps().info_of_name(name.c_str(), &info, &ignored)) return 0;
    return info.identity.index;
}

void ReportHoles(FileOps& ops, const std::shared_ptr<HoleReport>& report) {
    // -1: the system cannot tell; kNoDataAfter: nothing of the kind lies after the offset.
    ops.seek_data = [report](FileHandle handle, int64_t offset) -> int64_t {
        if (!report->reports_holes) return -1;
        const int64_t size = SizeOf(handle);
        // A file without an entry gets an empty one here and so counts as one hole. With data
        // [4096, 8192), offset 0 gives 4096, 5000 gives 5000 and 8192 gives kNoDataAfter.
        for (const auto& [begin, end] : report->data[InodeOf(handle)]) {
            if (end > offset && begin < size) return std::max<int64_t>(offset, begin);
        }
        return kNoDataAfter;
    };
    ops.seek_hole = [report](FileHandle handle, int64_t offset) -> int64_t {
        if (!report->reports_holes) return -1;
        const int64_t size = SizeOf(handle);
        if (offset >= size) return kNoDataAfter;
        for (const auto& [begin, end] : report->data[InodeOf(handle)]) {
            if (offset >= begin && offset < end) return std::min(end, size);
        }
        return offset;
    };
    // Taken before ops.read is replaced; otherwise the new read would call itself.
    auto real_read = ops.read;
    ops.read = [report, real_read](FileHandle handle, void* buffer, int64_t count,
                                   FileFailure* failure) {
        const int64_t got = real_read(handle, buffer, count, failure);
        if (got > 0) report->bytes_read[InodeOf(handle)] += got;
        return got;
    };
}
