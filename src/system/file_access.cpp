// File access over POSIX descriptors, every call through FileLayer::ops.
#include "system/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

// The largest piece handed to one read or write call.
constexpr int64_t kMaxTransfer = int64_t{1} << 30;

void Fail(FileLayer& layer, uint16_t code) { layer.IoResult = code; }

void FailWithErrno(FileLayer& layer, int error) { Fail(layer, IoCodeFromErrno(error)); }

bool RequireOpen(FileLayer& layer, const DiskFile& file) {
    if (file.is_open) return true;
    Fail(layer, kIoFileNotOpen);
    return false;
}

// The code for a failure on a name: a missing file is 2, but 3 when the folder it would be in
// is missing too, as callers tell "no such file" from "no such folder".
uint16_t NameErrorCode(FileLayer& layer, const std::string& name, int error) {
    if (error != ENOENT) return IoCodeFromErrno(error);
    const size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return kIoNotFound;
    const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
    struct stat info {};
    if (layer.ops.stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return kIoPathNotFound;
    }
    return kIoNotFound;
}

bool IsRegularOrBlock(mode_t mode) { return S_ISREG(mode) || S_ISBLK(mode); }

uint16_t Refuse(FileLayer& layer, OpenRefusalKind kind, uint16_t code, int error = 0) {
    layer.LastRefusal = OpenRefusal{kind, error};
    return code;
}

// A refusal by the system's error number, with the code callers know for it.
uint16_t RefuseWithErrno(FileLayer& layer, const std::string& name, int error) {
    return Refuse(layer, OpenRefusalKind::SystemError, NameErrorCode(layer, name, error), error);
}

uint16_t CloseAfterRefusal(FileLayer& layer, int fd, OpenRefusalKind kind, uint16_t code,
                           int error = 0) {
    layer.ops.close(fd);
    return Refuse(layer, kind, code, error);
}

// Opens an existing file for mode Read or ReadWrite. Only a regular file or a block device is
// taken; the open itself never blocks (a FIFO swapped in under the name would otherwise wait
// for a writer) and the file opened must be the one looked at.
uint16_t OpenExisting(FileLayer& layer, const std::string& name, int access, DiskFile& file) {
    struct stat before {};
    if (layer.ops.stat(name.c_str(), &before) != 0) return RefuseWithErrno(layer, name, errno);
    if (S_ISDIR(before.st_mode)) return Refuse(layer, OpenRefusalKind::Directory, kIoAccessDenied);
    if (!IsRegularOrBlock(before.st_mode)) {
        return Refuse(layer, OpenRefusalKind::NotRegularFile, kNotRegularFile);
    }

    int fd;
    do {
        fd = layer.ops.open(name.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return RefuseWithErrno(layer, name, errno);

    struct stat after {};
    if (layer.ops.fstat(fd, &after) != 0) {
        const int error = errno;
        return CloseAfterRefusal(layer, fd, OpenRefusalKind::SystemError, IoCodeFromErrno(error),
                                 error);
    }
    if (!IsRegularOrBlock(after.st_mode)) {
        return CloseAfterRefusal(layer, fd, OpenRefusalKind::NotRegularFile, kNotRegularFile);
    }
    if ((after.st_mode & S_IFMT) != (before.st_mode & S_IFMT) || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino) {
        return CloseAfterRefusal(layer, fd, OpenRefusalKind::Changed, kIoChangedUnderfoot);
    }
    const int flags = layer.ops.fcntl(fd, F_GETFL, 0);
    if (flags < 0 || layer.ops.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        return CloseAfterRefusal(layer, fd, OpenRefusalKind::SystemError, IoCodeFromErrno(error),
                                 error);
    }
    file.fd = fd;
    file.is_block_device = S_ISBLK(after.st_mode);
    return 0;
}

uint16_t OpenReplacing(FileLayer& layer, const std::string& name, DiskFile& file) {
    int fd;
    do {
        fd =
            layer.ops.open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return RefuseWithErrno(layer, name, errno);
    file.fd = fd;
    file.is_block_device = false;
    return 0;
}

// Creates the file or opens it for writing without emptying it. The open never blocks (a FIFO
// without a reader fails at once instead of waiting for one) and only a regular file is kept.
uint16_t OpenKeeping(FileLayer& layer, const std::string& name, DiskFile& file) {
    int fd;
    do {
        fd = layer.ops.open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                            0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENXIO) {
        return Refuse(layer, OpenRefusalKind::NotRegularFile, kNotRegularFile);
    }
    if (fd < 0 && errno == EISDIR) {
        return Refuse(layer, OpenRefusalKind::Directory, kIoAccessDenied);
    }
    if (fd < 0) return RefuseWithErrno(layer, name, errno);
    struct stat info {};
    if (layer.ops.fstat(fd, &info) != 0) {
        const int error = errno;
        return CloseAfterRefusal(layer, fd, OpenRefusalKind::SystemError, IoCodeFromErrno(error),
                                 error);
    }
    if (!S_ISREG(info.st_mode)) {
        return CloseAfterRefusal(layer, fd, OpenRefusalKind::NotRegularFile, kNotRegularFile);
    }
    const int flags = layer.ops.fcntl(fd, F_GETFL, 0);
    if (flags < 0 || layer.ops.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        return CloseAfterRefusal(layer, fd, OpenRefusalKind::SystemError, IoCodeFromErrno(error),
                                 error);
    }
    file.fd = fd;
    file.is_block_device = false;
    return 0;
}

// Writes until count bytes are written or a call fails; gives the bytes written and sets
// IoResult when that is short of count. A call that writes nothing counts as a full disk.
int64_t WriteAll(FileLayer& layer, DiskFile& file, const void* buffer, int64_t count) {
    if (!RequireOpen(layer, file)) return 0;
    const char* bytes = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const int64_t piece = std::min(count - done, kMaxTransfer);
        const ssize_t written = layer.ops.write(file.fd, bytes + done, static_cast<size_t>(piece));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            FailWithErrno(layer, errno);
            break;
        }
        if (written == 0) {
            FailWithErrno(layer, ENOSPC);
            break;
        }
        done += written;
    }
    return done;
}

}  // namespace

uint16_t IoCodeFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return kIoNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kIoPathNotFound;
        case EMFILE:
        case ENFILE:
            return kIoTooManyFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return kIoAccessDenied;
        default:
            return static_cast<uint16_t>(kOtherErrorBase + error);
    }
}

uint16_t FetchIoResult(FileLayer& layer) {
    const uint16_t code = layer.IoResult;
    layer.IoResult = 0;
    return code;
}

uint16_t OpenFile(FileLayer& layer, const std::string& name, DiskFile& file, OpenMode mode) {
    // A record still open gives its descriptor back first, so reopening never leaks one.
    if (file.is_open) layer.ops.close(file.fd);
    file = DiskFile{};
    file.full_name = name;
    layer.LastRefusal = OpenRefusal{};
    uint16_t code;
    switch (mode) {
        case OpenMode::Read:
            code = OpenExisting(layer, name, O_RDONLY, file);
            break;
        case OpenMode::Write:
            code = OpenReplacing(layer, name, file);
            break;
        case OpenMode::ReadWrite:
            code = OpenExisting(layer, name, O_RDWR, file);
            break;
        case OpenMode::WriteKeeping:
            code = OpenKeeping(layer, name, file);
            break;
        default:
            code = Refuse(layer, OpenRefusalKind::SystemError, IoCodeFromErrno(EINVAL), EINVAL);
            break;
    }
    file.is_open = code == 0;
    if (!file.is_open) file.fd = -1;
    return code;
}

int64_t ReadBlock(FileLayer& layer, DiskFile& file, void* buffer, int64_t count) {
    if (!RequireOpen(layer, file)) return 0;
    char* bytes = static_cast<char*>(buffer);
    int64_t done = 0;
    // A read may give fewer bytes than asked before the end (a pipe-backed or network file
    // system); only a read that gives nothing marks the end.
    while (done < count) {
        const int64_t piece = std::min(count - done, kMaxTransfer);
        const ssize_t got = layer.ops.read(file.fd, bytes + done, static_cast<size_t>(piece));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            FailWithErrno(layer, errno);
            return 0;
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

void WriteBlock(FileLayer& layer, DiskFile& file, const void* buffer, int64_t count) {
    WriteAll(layer, file, buffer, count);
}

int64_t WriteBlockCounted(FileLayer& layer, DiskFile& file, const void* buffer, int64_t count) {
    return WriteAll(layer, file, buffer, count);
}

bool WriteByteAt(FileLayer& layer, DiskFile& file, int64_t position, uint8_t value) {
    if (!RequireOpen(layer, file)) return false;
    if (position < 0 || position > std::numeric_limits<off_t>::max()) {
        FailWithErrno(layer, EINVAL);
        return false;
    }
    for (;;) {
        const ssize_t written = layer.ops.pwrite(file.fd, &value, 1, static_cast<off_t>(position));
        if (written == 1) return true;
        if (written < 0 && errno == EINTR) continue;
        FailWithErrno(layer, written < 0 ? errno : ENOSPC);
        return false;
    }
}

void CloseFile(FileLayer& layer, DiskFile& file) {
    if (!RequireOpen(layer, file)) return;
    // Not retried on EINTR: the descriptor is gone either way, and a retry could close a
    // descriptor opened meanwhile under the same number.
    if (layer.ops.close(file.fd) != 0) FailWithErrno(layer, errno);
    file.fd = -1;
    file.is_open = false;
}

void SeekFile(FileLayer& layer, DiskFile& file, int64_t position) {
    if (!RequireOpen(layer, file)) return;
    if (position < 0 || position > std::numeric_limits<off_t>::max()) {
        FailWithErrno(layer, EINVAL);
        return;
    }
    if (layer.ops.lseek(file.fd, static_cast<off_t>(position), SEEK_SET) < 0) {
        FailWithErrno(layer, errno);
    }
}

void TruncateFile(FileLayer& layer, DiskFile& file, int64_t length) {
    if (!RequireOpen(layer, file)) return;
    if (length < 0 || length > std::numeric_limits<off_t>::max()) {
        FailWithErrno(layer, EINVAL);
        return;
    }
    int result;
    do {
        result = layer.ops.ftruncate(file.fd, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    if (result != 0) FailWithErrno(layer, errno);
}

int64_t FileLength(FileLayer& layer, DiskFile& file) {
    if (!RequireOpen(layer, file)) return 0;
    struct stat info {};
    if (layer.ops.fstat(file.fd, &info) != 0) {
        FailWithErrno(layer, errno);
        return 0;
    }
    if (!S_ISBLK(info.st_mode)) return info.st_size;
    // A block device reports no size; its end is found by seeking there.
    const off_t position = layer.ops.lseek(file.fd, 0, SEEK_CUR);
    if (position < 0) {
        FailWithErrno(layer, errno);
        return 0;
    }
    const off_t end = layer.ops.lseek(file.fd, 0, SEEK_END);
    const int end_error = errno;
    if (layer.ops.lseek(file.fd, position, SEEK_SET) < 0) {
        FailWithErrno(layer, errno);
        return 0;
    }
    if (end < 0) {
        FailWithErrno(layer, end_error);
        return 0;
    }
    return end;
}

bool OpenForWriting(FileLayer& layer, DiskFile& file) {
    if (!RequireOpen(layer, file)) return false;
    const int flags = layer.ops.fcntl(file.fd, F_GETFL, 0);
    if (flags < 0) {
        FailWithErrno(layer, errno);
        return false;
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        FailWithErrno(layer, EBADF);
        return false;
    }
    return true;
}

bool FileIdentity(FileLayer& layer, DiskFile& file, dev_t* device, ino_t* inode) {
    if (!RequireOpen(layer, file)) return false;
    struct stat info {};
    if (layer.ops.fstat(file.fd, &info) != 0) {
        FailWithErrno(layer, errno);
        return false;
    }
    *device = info.st_dev;
    *inode = info.st_ino;
    return true;
}

bool SameOpenFile(FileLayer& layer, DiskFile& a, DiskFile& b) {
    dev_t a_device{}, b_device{};
    ino_t a_inode{}, b_inode{};
    return FileIdentity(layer, a, &a_device, &a_inode) &&
           FileIdentity(layer, b, &b_device, &b_inode) && a_device == b_device &&
           a_inode == b_inode;
}

bool ReadsFromFile(FileLayer& layer, DiskFile& file, dev_t device, ino_t inode, bool* reads) {
    *reads = false;
    dev_t file_device{};
    ino_t file_inode{};
    if (!FileIdentity(layer, file, &file_device, &file_inode)) return false;
    if (file_device == device && file_inode == inode) {
        *reads = true;
        return true;
    }
    if (!file.is_block_device) return true;
    dev_t backing_device{};
    ino_t backing_inode{};
    if (layer.ops.loop_backing(file.fd, &backing_device, &backing_inode) != 0) {
        // No loop device, or one with no file bound: it reads no file.
        if (errno == ENOTTY || errno == EINVAL || errno == ENXIO) return true;
        FailWithErrno(layer, errno);
        return false;
    }
    *reads = backing_device == device && backing_inode == inode;
    return true;
}

bool SameFingerprint(const FileFingerprint& x, const FileFingerprint& y) {
    return x.size == y.size && x.mtime.tv_sec == y.mtime.tv_sec &&
           x.mtime.tv_nsec == y.mtime.tv_nsec && x.device == y.device && x.inode == y.inode;
}

bool TakeFingerprint(FileLayer& layer, DiskFile& file, FileFingerprint* out) {
    struct stat info {};
    if (!file.is_open || layer.ops.fstat(file.fd, &info) != 0) return false;
    *out = FileFingerprint{info.st_size, info.st_mtim, info.st_dev, info.st_ino};
    return true;
}

int64_t NextDataOffset(FileLayer& layer, DiskFile& file, int64_t offset) {
    if (!file.is_open || offset < 0 || offset > std::numeric_limits<off_t>::max()) return offset;
    const off_t data = layer.ops.seek_data(file.fd, static_cast<off_t>(offset));
    if (data >= offset) return data;
    return data < 0 && errno == ENXIO ? kNoDataAfter : offset;
}

int64_t NextHoleOffset(FileLayer& layer, DiskFile& file, int64_t offset) {
    if (!file.is_open || offset < 0 || offset > std::numeric_limits<off_t>::max()) {
        return kNoDataAfter;
    }
    const off_t hole = layer.ops.seek_hole(file.fd, static_cast<off_t>(offset));
    return hole >= offset ? hole : kNoDataAfter;
}

FileStamp GetFileStamp(FileLayer& layer, DiskFile& file) {
    FileStamp stamp;
    struct stat info {};
    if (!file.is_open || layer.ops.fstat(file.fd, &info) != 0) return stamp;
    stamp.time = info.st_mtim;
    stamp.valid = true;
    return stamp;
}

void SetFileStamp(FileLayer& layer, DiskFile& file, const FileStamp& stamp) {
    // An invalid stamp was never read; setting it would put the file at the epoch.
    if (!file.is_open || !stamp.valid) return;
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = stamp.time;
    layer.ops.futimens(file.fd, times);
}
