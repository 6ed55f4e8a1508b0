// The real operating-system calls behind FileOps.
#include "host/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#if defined(__linux__)
#include <linux/loop.h>
#include <sys/ioctl.h>
#endif

static bool SystemCurrentDirectory(std::string* directory) {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            *directory = buffer.data();
            return true;
        }
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 2);
    }
}

static int SystemLoopBacking(int fd, dev_t* device, ino_t* inode) {
#if defined(__linux__)
    struct loop_info64 info {};
    if (::ioctl(fd, LOOP_GET_STATUS64, &info) != 0) return -1;
    // The kernel encodes the device number as stat does, so the two compare as they are.
    *device = static_cast<dev_t>(info.lo_device);
    *inode = static_cast<ino_t>(info.lo_inode);
    return 0;
#else
    // No loop devices on this system.
    (void)fd;
    (void)device;
    (void)inode;
    errno = ENOTTY;
    return -1;
#endif
}

FileOps SystemFileOps() {
    FileOps ops;
    ops.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    ops.close = [](int fd) { return ::close(fd); };
    ops.read = [](int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); };
    ops.write = [](int fd, const void* buffer, size_t count) { return ::write(fd, buffer, count); };
    ops.pwrite = [](int fd, const void* buffer, size_t count, off_t offset) {
        return ::pwrite(fd, buffer, count, offset);
    };
    ops.lseek = [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); };
#if defined(SEEK_DATA) && defined(SEEK_HOLE)
    ops.seek_data = [](int fd, off_t offset) { return ::lseek(fd, offset, SEEK_DATA); };
    ops.seek_hole = [](int fd, off_t offset) { return ::lseek(fd, offset, SEEK_HOLE); };
#else
    // No hole reporting on this system: every byte may be data.
    ops.seek_data = [](int, off_t) -> off_t {
        errno = EINVAL;
        return -1;
    };
    ops.seek_hole = ops.seek_data;
#endif
    ops.fstat = [](int fd, struct stat* info) { return ::fstat(fd, info); };
    ops.stat = [](const char* path, struct stat* info) { return ::stat(path, info); };
    ops.futimens = [](int fd, const struct timespec times[2]) { return ::futimens(fd, times); };
    ops.ftruncate = [](int fd, off_t length) { return ::ftruncate(fd, length); };
    ops.fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); };
    ops.loop_backing = SystemLoopBacking;
    ops.current_directory = SystemCurrentDirectory;
    return ops;
}
