// A FIFO or pipe read once into an unnamed temporary file, and a second open of a file through
// its handle.
//
// The copy is made where the system offers files without a name (O_TMPFILE); elsewhere it is a
// file created with mode 0600 and unlinked at once, before a byte is copied, so that no name
// is ever left behind, whatever ends the program. The handle given back reads the copy through
// /proc/self/fd, so that it takes no writes and the copy's writable handle can be closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/posix_file_ops.h"

namespace {

// Large enough that the copy runs at the speed of the disk, not of the calls.
constexpr size_t kCopyPiece = size_t{1} << 20;

bool Failed(FileFailure* failure, int error) {
    *failure = FailureFromErrno(error);
    return false;
}

// A new file in the folder that no name leads to, open for reading and writing; -1 with errno
// set when none could be made.
int CreateUnnamed(const std::string& folder) {
#if defined(O_TMPFILE)
    const int fd = RetriedOnInterrupt(
        [&] { return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
    if (fd >= 0) return fd;
    // Only a file system without unnamed files goes on to a named one; any other failure
    // (no such folder, no room, no permission) is the answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
#endif
    std::string pattern = folder + "/zrv-pipe-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named < 0) return -1;
    if (::unlink(pattern.c_str()) != 0) {
        const int error = errno;
        ::close(named);
        errno = error;
        return -1;
    }
    return named;
}

// Writes the bytes whole; false with errno set (ENOSPC for a write that wrote nothing).
bool WriteWhole(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = RetriedOnInterrupt([&] { return ::write(fd, bytes, count); });
        if (written < 0) return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// Reads the source to its end into fd; false with errno set.
bool CopyAll(int source, int fd, const std::function<void(int64_t)>& progress) {
    std::vector<char> buffer(kCopyPiece);
    int64_t copied = 0;
    for (;;) {
        const ssize_t got =
            RetriedOnInterrupt([&] { return ::read(source, buffer.data(), buffer.size()); });
        if (got < 0) return false;
        if (got == 0) return true;
        if (!WriteWhole(fd, buffer.data(), static_cast<size_t>(got))) return false;
        copied += got;
        if (progress) progress(copied);
    }
}

}  // namespace

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && *folder != '\0') return folder;
#if defined(P_tmpdir)
    return P_tmpdir;
#else
    return "/tmp";
#endif
}

bool ReopenForReading(FileHandle handle, FileHandle* fresh, FileFailure* failure) {
    const std::string path = "/proc/self/fd/" + std::to_string(handle.value);
    int fd =
        RetriedOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0 && errno == ENOENT) {
        // No /proc: a duplicate, which shares the position; every reader here seeks before it
        // reads, so sharing it changes no byte read.
        fd = ::fcntl(static_cast<int>(handle.value), F_DUPFD_CLOEXEC, 0);
    }
    if (fd < 0) return Failed(failure, errno);
    *fresh = FileHandle{fd};
    return true;
}

bool CopyToUnnamedFile(FileHandle source, const std::function<void(int64_t)>& progress,
                       FileHandle* copy, FileFailure* failure) {
    const int fd = CreateUnnamed(TemporaryFolder());
    if (fd < 0) return Failed(failure, errno);
    FileHandle reader;
    if (!CopyAll(static_cast<int>(source.value), fd, progress) ||
        !ReopenForReading(FileHandle{fd}, &reader, failure)) {
        const int error = errno;
        ::close(fd);
        return Failed(failure, error);
    }
    // The reader may be a duplicate, whose position is the copy's end.
    if (::lseek(static_cast<int>(reader.value), 0, SEEK_SET) != 0) {
        const int error = errno;
        ::close(static_cast<int>(reader.value));
        ::close(fd);
        return Failed(failure, error);
    }
    ::close(fd);
    *copy = reader;
    return true;
}
