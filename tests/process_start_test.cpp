// What the process sets up first: closed standard descriptors held on /dev/null in the
// direction they are not used in, and SIGXFSZ ignored. Runs in a child process, which reports
// what it found through its exit code.
#include "host/process_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's findings, one bit each; all set when everything is as it should be.
constexpr int kInputHeld = 1;
constexpr int kOutputHeld = 2;
constexpr int kErrorHeld = 4;
constexpr int kNextFileAbove = 8;
constexpr int kSizeSignalIgnored = 16;
constexpr int kAll = 31;

bool HeldOnNull(int fd, int access) {
    const int flags = ::fcntl(fd, F_GETFL);
    struct stat info {};
    struct stat null_info {};
    return flags >= 0 && (flags & O_ACCMODE) == access && ::fstat(fd, &info) == 0 &&
           ::stat("/dev/null", &null_info) == 0 && info.st_rdev == null_info.st_rdev &&
           S_ISCHR(info.st_mode);
}

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    int flags = -1;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {};
    return Identity{info.st_dev, info.st_ino, ::fcntl(fd, F_GETFL)};
}

int FindingsAfterClosing(bool close_all) {
    const pid_t child = ::fork();
    if (child == 0) {
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &standard, nullptr);
        if (close_all) {
            for (int fd : {0, 1, 2}) ::close(fd);
        }
        const Identity before[3] = {IdentityOf(0), IdentityOf(1), IdentityOf(2)};
        PrepareProcess();
        const auto held = [&](int fd, int access) {
            return close_all ? HeldOnNull(fd, access) : IdentityOf(fd) == before[fd];
        };
        int found = 0;
        if (held(0, O_WRONLY)) found |= kInputHeld;
        if (held(1, O_RDONLY)) found |= kOutputHeld;
        if (held(2, O_RDONLY)) found |= kErrorHeld;
        const int next = ::open("/dev/null", O_RDONLY);
        if (next > 2) found |= kNextFileAbove;
        struct sigaction now {};
        ::sigaction(SIGXFSZ, nullptr, &now);
        if (now.sa_handler == SIG_IGN) found |= kSizeSignalIgnored;
        ::_exit(found);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessStart, ClosedStandardDescriptorsAreHeldOnDevNull) {
    EXPECT_EQ(FindingsAfterClosing(true), kAll);
}

TEST(ProcessStart, OpenStandardDescriptorsAreLeftAsTheyAre) {
    EXPECT_EQ(FindingsAfterClosing(false), kAll);
}

}  // namespace
