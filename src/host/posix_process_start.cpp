// Standard descriptors held open and SIGXFSZ ignored before any file is opened.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "host/process_start.h"

namespace {

struct StandardDescriptor {
    int fd;
    int null_flags;  // the direction the descriptor is not used in
};

constexpr StandardDescriptor kStandardDescriptors[] = {
    {STDIN_FILENO, O_WRONLY},
    {STDOUT_FILENO, O_RDONLY},
    {STDERR_FILENO, O_RDONLY},
};

bool IsClosed(int fd) { return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

// Opens /dev/null on the closed descriptor; the lowest free number is the one closed, as the
// smaller ones are open by now. A failure leaves the descriptor closed, as it was.
void HoldOnNull(const StandardDescriptor& standard) {
    const int fd = ::open("/dev/null", standard.null_flags | O_NOCTTY);
    if (fd < 0 || fd == standard.fd) return;
    ::dup2(fd, standard.fd);
    ::close(fd);
}

}  // namespace

void PrepareProcess() {
    for (const StandardDescriptor& standard : kStandardDescriptors) {
        if (IsClosed(standard.fd)) HoldOnNull(standard);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}
