#include "support/hole_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

int64_t SizeOf(int fd) {
    struct stat info {};
    ::fstat(fd, &info);
    return info.st_size;
}

}  // namespace

ino_t InodeOf(int fd) {
    struct stat info {};
    ::fstat(fd, &info);
    return info.st_ino;
}

ino_t InodeOfName(const std::string& name) {
    struct stat info {};
    ::stat(name.c_str(), &info);
    return info.st_ino;
}

void ReportHoles(FileOps& ops, const std::shared_ptr<HoleReport>& report) {
    ops.seek_data = [report](int fd, off_t offset) -> off_t {
        if (!report->reports_holes) {
            errno = EINVAL;
            return -1;
        }
        const int64_t size = SizeOf(fd);
        for (const auto& [begin, end] : report->data[InodeOf(fd)]) {
            if (end > offset && begin < size) return std::max<int64_t>(offset, begin);
        }
        errno = ENXIO;
        return -1;
    };
    ops.seek_hole = [report](int fd, off_t offset) -> off_t {
        if (!report->reports_holes) {
            errno = EINVAL;
            return -1;
        }
        const int64_t size = SizeOf(fd);
        if (offset >= size) {
            errno = ENXIO;
            return -1;
        }
        for (const auto& [begin, end] : report->data[InodeOf(fd)]) {
            if (offset >= begin && offset < end) return std::min(end, size);
        }
        return offset;
    };
    auto real_read = ops.read;
    ops.read = [report, real_read](int fd, void* buffer, size_t count) {
        const ssize_t got = real_read(fd, buffer, count);
        if (got > 0) report->bytes_read[InodeOf(fd)] += got;
        return got;
    };
}
