// The table of operating-system file calls under the file layer.
//
// The file layer reaches the disk only through a FileOps record, so that a headless test can
// replace one entry (make the third read fail with EIO, refuse an open) without touching the
// program. Each entry has the POSIX call's signature, result and errno convention.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>

struct FileOps {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<int(int fd)> close;
    std::function<ssize_t(int fd, void* buffer, size_t count)> read;
    std::function<ssize_t(int fd, const void* buffer, size_t count)> write;
    std::function<ssize_t(int fd, const void* buffer, size_t count, off_t offset)> pwrite;
    std::function<off_t(int fd, off_t offset, int whence)> lseek;
    // lseek with SEEK_DATA and SEEK_HOLE: the first data byte, or the first hole, at or after the
    // offset (the file's end counts as a hole); -1 with ENXIO when no data lies there, with
    // EINVAL where the system cannot tell. Apart from lseek so that a test can report holes.
    std::function<off_t(int fd, off_t offset)> seek_data;
    std::function<off_t(int fd, off_t offset)> seek_hole;
    std::function<int(int fd, struct stat* info)> fstat;
    std::function<int(const char* path, struct stat* info)> stat;
    std::function<int(int fd, const struct timespec times[2])> futimens;
    std::function<int(int fd, off_t length)> ftruncate;
    // Only F_GETFL and F_SETFL are used (to take O_NONBLOCK off after a safe open, and to see
    // whether a file opened elsewhere takes writes).
    std::function<int(int fd, int command, int argument)> fcntl;
    // The device and inode of the file a loop device reads its blocks from (its backing file,
    // as the kernel's loop status tells them); -1 with ENOTTY or EINVAL for a descriptor that is
    // no loop device, with ENXIO for a loop device with no file bound.
    std::function<int(int fd, dev_t* device, ino_t* inode)> loop_backing;
    // The current directory; false (with errno set) when it cannot be found.
    std::function<bool(std::string* directory)> current_directory;
};

// The real calls.
FileOps SystemFileOps();
