// The real POSIX calls behind FileOps: descriptors as handles, errno turned into the layer's
// failures, stat's fields turned into FileInfo.
#include "host/posix_file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <linux/loop.h>
#include <sys/ioctl.h>
#endif

// Binds each FileOps entry to a function or lambda over one or a few system calls. Most entries
// take the descriptor out of the handle with Fd, and on failure store what FailureFromErrno makes
// of errno and return false or -1. The hole queries store no failure, and ReasonText goes the
// other way, from a stored code to text. Nothing is kept between calls here; what carries over is
// the kernel's state of the descriptor, above all its position, which Read, Write and Seek move.
static_assert(sizeof(off_t) == sizeof(int64_t), "file offsets are 64-bit");
// ReasonText subtracts kOtherErrorBase to get the errno value back, so failures the layer raises
// itself must be numbered the same way to find their text.
static_assert(kIoDiskFull == kOtherErrorBase + ENOSPC &&
                  kIoNotWritable == kOtherErrorBase + EBADF &&
                  kIoBadArgument == kOtherErrorBase + EINVAL,
              "the layer's own failures share the system's codes");

namespace {

constexpr int kStandardOutput = 1;
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

// Stores the failure errno tells of; gives the value a failed call gives.
template <typename Result>
Result Failed(FileFailure* failure, int error, Result result) {
    *failure = FailureFromErrno(error);
    return result;
}

int Fd(FileHandle handle) { return static_cast<int>(handle.value); }

// Character devices and sockets end up as Other. A symbolic link is not seen as such, since stat
// and fstat report on the file behind it.
FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Directory;
    if (S_ISBLK(mode)) return FileKind::BlockDevice;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    return FileKind::Other;
}

FileInfo InfoOf(const struct stat& status) {
    FileInfo info;
    info.kind = KindOf(status.st_mode);
    // For a block device st_size does not give the capacity (Linux reports 0).
    info.size = status.st_size;
    // Widened before the multiplication, so a narrower time_t cannot overflow: 2 s and 5 ns give
    // 2,000,000,005.
    info.modified_ns = static_cast<int64_t>(status.st_mtim.tv_sec) * kNanosecondsPerSecond +
                       status.st_mtim.tv_nsec;
    // Inode numbers repeat across file systems, so only device and inode together tell files
    // apart; two hard links to one file compare equal.
    info.identity =
        FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    return info;
}

bool Open(const char* path, FileAccess access, FileHandle* handle, FileFailure* failure) {
    const int flags = OpenFlags(access);
    // The mode counts only when O_CREAT makes a new file, and the umask then takes bits from it.
    const int fd = RetriedOnInterrupt([&] { return ::open(path, flags, 0666); });
    if (fd < 0) return Failed(failure, errno, false);
    // Not blocking was for the open only (a FIFO put under the name would wait for its other
    // end); reads and writes wait as usual.
    if ((flags & O_NONBLOCK) != 0) {
        // F_SETFL replaces the status flags as a whole, so they are read first and only O_NONBLOCK
        // is cleared.
        const int now = ::fcntl(fd, F_GETFL);
        if (now < 0 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) {
            // Kept before close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            return Failed(failure, error, false);
        }
    }
    *handle = FileHandle{fd};
    return true;
}

// Gives what a single read delivers: possibly fewer bytes than asked for, and 0 at the end of the
// file.
int64_t Read(FileHandle handle, void* buffer, int64_t count, FileFailure* failure) {
    const ssize_t got =
        RetriedOnInterrupt([&] { return ::read(Fd(handle), buffer, static_cast<size_t>(count)); });
    return got < 0 ? Failed(failure, errno, int64_t{-1}) : got;
}

// May write fewer bytes than asked for; the caller has to go on with the rest.
int64_t Write(FileHandle handle, const void* buffer, int64_t count, FileFailure* failure) {
    const ssize_t written =
        RetriedOnInterrupt([&] { return ::write(Fd(handle), buffer, static_cast<size_t>(count)); });
    return written < 0 ? Failed(failure, errno, int64_t{-1}) : written;
}

// pwrite takes its own offset and leaves the descriptor's position where it was.
int64_t WriteAt(FileHandle handle, const void* buffer, int64_t count, int64_t offset,
                FileFailure* failure) {
    const ssize_t written = RetriedOnInterrupt(
        [&] { return ::pwrite(Fd(handle), buffer, static_cast<size_t>(count), offset); });
    return written < 0 ? Failed(failure, errno, int64_t{-1}) : written;
}

int64_t Seek(FileHandle handle, int64_t offset, SeekFrom from, FileFailure* failure) {
    const int whence = from == SeekFrom::Start ? SEEK_SET
                       : from == SeekFrom::End ? SEEK_END
                                               : SEEK_CUR;
    // Fails with ESPIPE on a pipe; a position beyond the end of a file is allowed.
    const off_t position = ::lseek(Fd(handle), offset, whence);
    return position < 0 ? Failed(failure, errno, int64_t{-1}) : position;
}

#if defined(SEEK_DATA) && defined(SEEK_HOLE)
// lseek with SEEK_DATA or SEEK_HOLE: ENXIO says that nothing of the kind lies after the offset,
// any other failure that the system cannot tell.
int64_t SeekHoles(FileHandle handle, int64_t offset, int whence) {
    // A successful query also moves the descriptor's position to what it found, so a sequential
    // read needs a Seek first.
    const off_t found = ::lseek(Fd(handle), offset, whence);
    if (found >= 0) return found;
    return errno == ENXIO ? kNoDataAfter : -1;
}
#endif

bool Info(FileHandle handle, FileInfo* info, FileFailure* failure) {
    struct stat status {};
    if (::fstat(Fd(handle), &status) != 0) return Failed(failure, errno, false);
    *info = InfoOf(status);
    return true;
}

bool InfoOfName(const char* path, FileInfo* info, FileFailure* failure) {
    struct stat status {};
    if (::stat(path, &status) != 0) return Failed(failure, errno, false);
    *info = InfoOf(status);
    return true;
}

bool SetModified(FileHandle handle, int64_t modified_ns, FileFailure* failure) {
    struct timespec times[2] = {};
    // Leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(modified_ns / kNanosecondsPerSecond);
    times[1].tv_nsec = static_cast<long>(modified_ns % kNanosecondsPerSecond);
    // Division truncates toward zero, but futimens wants nanoseconds from 0 to 999,999,999. For -1
    // ns the division gives 0 s and -1 ns, which becomes -1 s and 999,999,999 ns.
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += kNanosecondsPerSecond;
    }
    if (::futimens(Fd(handle), times) != 0) return Failed(failure, errno, false);
    return true;
}

// A length beyond the end grows the file with zero bytes; the position does not move.
bool Truncate(FileHandle handle, int64_t length, FileFailure* failure) {
    if (RetriedOnInterrupt([&] { return ::ftruncate(Fd(handle), length); }) != 0) {
        return Failed(failure, errno, false);
    }
    return true;
}

bool TakesWrites(FileHandle handle, bool* writable, FileFailure* failure) {
    const int flags = ::fcntl(Fd(handle), F_GETFL);
    if (flags < 0) return Failed(failure, errno, false);
    *writable = (flags & O_ACCMODE) != O_RDONLY;
    return true;
}

// Returning true with bound false means that the question was answered and there is no backing
// file; backing is then left untouched.
bool LoopBacking(FileHandle handle, bool* bound, FileIdentity* backing, FileFailure* failure) {
    *bound = false;
#if defined(__linux__)
    struct loop_info64 status {};
    if (::ioctl(Fd(handle), LOOP_GET_STATUS64, &status) != 0) {
        // No loop device (ENOTTY, EINVAL), or one with no file bound (ENXIO).
        if (errno == ENOTTY || errno == EINVAL || errno == ENXIO) return true;
        return Failed(failure, errno, false);
    }
    // The kernel encodes the device number as stat does, so the two compare as they are.
    *backing = FileIdentity{static_cast<uint64_t>(status.lo_device),
                            static_cast<uint64_t>(status.lo_inode)};
    *bound = true;
#else
    // No loop devices on this system.
    (void)handle;
    (void)backing;
    (void)failure;
#endif
    return true;
}

bool CurrentDirectory(std::string* directory, FileFailure* failure) {
    std::vector<char> buffer(4096);
    // ERANGE alone means that the name did not fit, so the buffer doubles (4096, 8192, ...) until
    // it does.
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            *directory = buffer.data();
            return true;
        }
        if (errno != ERANGE) return Failed(failure, errno, false);
        buffer.resize(buffer.size() * 2);
    }
}

// The four named codes lie outside the errno numbering, so one errno value stands for each;
// kIoDiskFull takes the default and gives ENOSPC's text.
std::string ReasonText(uint16_t code) {
    switch (code) {
        case kIoNotFound:
            return std::strerror(ENOENT);
        case kIoPathNotFound:
            return std::strerror(ENOTDIR);
        case kIoTooManyFiles:
            return std::strerror(EMFILE);
        case kIoAccessDenied:
            return std::strerror(EACCES);
        default:
            return std::strerror(code - kOtherErrorBase);
    }
}

}  // namespace

int OpenFlags(FileAccess access) {
    // A terminal opened by name must not become the controlling one, and no descriptor may pass to
    // a program started with exec.
    constexpr int kAlways = O_NOCTTY | O_CLOEXEC;
    switch (access) {
        case FileAccess::Read:
            return O_RDONLY | O_NONBLOCK | kAlways;
        case FileAccess::ReadWrite:
            return O_RDWR | O_NONBLOCK | kAlways;
        case FileAccess::Replace:
            // Without O_NONBLOCK, opening a FIFO here waits for a reader.
            return O_WRONLY | O_CREAT | O_TRUNC | kAlways;
        case FileAccess::WriteKeeping:
            // No O_TRUNC, so existing bytes stay; a FIFO without a reader fails with ENXIO.
            return O_WRONLY | O_CREAT | O_NONBLOCK | kAlways;
    }
    // Reached only by a value outside the enumeration; it opens for reading, which changes
    // nothing.
    return O_RDONLY | O_NONBLOCK | kAlways;
}

FileOps SystemFileOps() {
    FileOps ops;
    ops.open = Open;
    // Not retried on EINTR: the descriptor is gone either way, and a retry could close a
    // descriptor opened meanwhile under the same number.
    ops.close = [](FileHandle handle, FileFailure* failure) {
        return ::close(Fd(handle)) == 0 || Failed(failure, errno, false);
    };
    ops.read = Read;
    ops.write = Write;
    ops.write_at = WriteAt;
    ops.seek = Seek;
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
    ops.seek_data = [](FileHandle handle, int64_t offset) {
        return SeekHoles(handle, offset, SEEK_DATA);
    };
    ops.seek_hole = [](FileHandle handle, int64_t offset) {
        return SeekHoles(handle, offset, SEEK_HOLE);
    };
#else
    // No hole reporting on this system: every byte may be data.
    ops.seek_data = [](FileHandle, int64_t) -> int64_t { return -1; };
    ops.seek_hole = ops.seek_data;
#endif
    ops.info = Info;
    ops.info_of_name = InfoOfName;
    ops.set_modified = SetModified;
    ops.truncate = Truncate;
    ops.takes_writes = TakesWrites;
    ops.loop_backing = LoopBacking;
    ops.copy_to_unnamed = CopyToUnnamedFile;
    ops.reopen = ReopenForReading;
    ops.current_directory = CurrentDirectory;
    // Descriptor 1 as the process already has it; nothing is opened.
    ops.standard_output = [] { return FileHandle{kStandardOutput}; };
    ops.reason_text = ReasonText;
    return ops;
}
