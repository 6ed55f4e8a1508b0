/*
 * Reads and sets file times through POSIX calls that follow symbolic links, throwing
 * std::runtime_error with the file's name when a call fails.
 */
#include "support/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>

timespec MTimeOf(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) throw std::runtime_error("stat failed: " + name);
    return info.st_mtim;
}

void SetMTime(const std::string& name, timespec time) {
    const timespec times[2] = {time, time};
    if (::utimensat(AT_FDCWD, name.c_str(), times, 0) != 0) {
        throw std::runtime_error("utimensat failed: " + name);
    }
}
