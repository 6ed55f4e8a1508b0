// The process-wide terminal restore record, its signal handlers and its restore routine.
#include "host/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "host/host_common.h"

namespace {

constexpr size_t kBytesCapacity = 1024;

struct FixedBytes {
    char data[kBytesCapacity];
    size_t size;
};

// Process-wide because a signal handler can reach nothing else; armed while the terminal is ours.
struct RestoreRecord {
    volatile sig_atomic_t armed;
    termios saved_modes;
    FixedBytes leave_screen;
    FixedBytes leave_modes;
};

RestoreRecord g_restore{};

constexpr std::array<int, 4> kTerminatingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void CopyBytes(FixedBytes& to, std::string_view from) {
    to.size = from.size() <= kBytesCapacity ? from.size() : 0;
    std::memcpy(to.data, from.data(), to.size);
}

void WriteAll(const FixedBytes& bytes) {
    size_t done = 0;
    while (done < bytes.size) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data + done, bytes.size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // the terminal is gone (after SIGHUP): nothing more to give back
        }
    }
}

// Restores once; `screen_left` when endwin has already left the screen.
void Restore(bool screen_left) {
    if (!g_restore.armed) return;
    g_restore.armed = 0;
    const int saved_errno = errno;
    if (!screen_left) WriteAll(g_restore.leave_screen);
    WriteAll(g_restore.leave_modes);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_restore.saved_modes);
    errno = saved_errno;
}

void OnTerminatingSignal(int signo) {
    Restore(false);
    _exit(128 + signo);
}

// Installed with SA_RESETHAND: raising again (or returning to the faulting instruction) takes
// the default action, so a core dump still shows where the program was.
void OnCrashSignal(int signo) {
    Restore(false);
    raise(signo);
}

[[noreturn]] void OnTerminate() {
    Restore(false);
    if (std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zrv: internal error: %s\n", e.what());
        } catch (...) {
            std::fputs("zrv: internal error: unknown exception\n", stderr);
        }
    }
    std::abort();
}

sigset_t TerminatingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signo : kTerminatingSignals) sigaddset(&set, signo);
    return set;
}

void InstallHandler(int signo, void (*handler)(int), int flags) {
    struct sigaction previous {};
    sigaction(signo, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) return;  // e.g. SIGHUP under nohup: left ignored
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = TerminatingSignalSet();
    action.sa_flags = flags;
    sigaction(signo, &action, nullptr);
}

}  // namespace

void TerminalRestoreArm(const termios& saved_modes, std::string_view leave_screen,
                        std::string_view leave_modes) {
    g_restore.saved_modes = saved_modes;
    CopyBytes(g_restore.leave_screen, leave_screen);
    CopyBytes(g_restore.leave_modes, leave_modes);
    g_restore.armed = 1;
    for (int signo : kTerminatingSignals) InstallHandler(signo, OnTerminatingSignal, 0);
    for (int signo : kCrashSignals) InstallHandler(signo, OnCrashSignal, SA_RESETHAND);
    std::set_terminate(OnTerminate);
    RegisterFatalCleanup(TerminalRestoreNow);
}

void TerminalRestoreNow() { Restore(false); }

void BlockTerminatingSignals() {
    const sigset_t set = TerminatingSignalSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void TerminalRestoreAfterEndwin() {
    Restore(true);
    RegisterFatalCleanup(nullptr);
}

std::string StripPadding(const char* capability) {
    std::string bytes;
    if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) return bytes;
    for (const char* p = capability; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            if (const char* end = std::strchr(p, '>')) {
                p = end;
                continue;
            }
        }
        bytes.push_back(*p);
    }
    return bytes;
}
