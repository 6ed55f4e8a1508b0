// The process-wide terminal restore record, its signal handlers and its restore routine.
#include "host/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "host/host_common.h"
#include "host/posix_signals.h"
#include "host/signal_guard.h"

namespace {

constexpr size_t kBytesCapacity = 1024;

struct FixedBytes {
    char data[kBytesCapacity];
    size_t size;
};

// Process-wide because a signal handler can reach nothing else; armed while the terminal is ours.
struct RestoreRecord {
    volatile sig_atomic_t armed;
    volatile sig_atomic_t continued;   // set by SIGCONT and after a stop; taken by the key wait
    volatile sig_atomic_t can_stop;    // the SIGTSTP handler is installed
    volatile sig_atomic_t given_back;  // a stop the program asked for gave the terminal back
    termios saved_modes;
    FixedBytes leave_screen;
    FixedBytes leave_modes;
    int wake_read;
    int wake_write;
    struct sigaction before_winch;  // ncurses' own SIGWINCH handler, called after ours
};

RestoreRecord g_restore{0, 0, 0, 0, {}, {}, {}, -1, -1, {}};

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

// The process is the terminal's foreground process group (or has no terminal to ask about):
// only then may it write to the terminal and set its modes without being stopped for it.
bool InForeground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    return group < 0 || group == getpgrp();
}

// Leaves the screen (unless endwin did) and the program's modes, and puts the saved terminal
// modes back. SIGTTOU is held meanwhile: the shell takes the terminal back as soon as any process
// of the job has stopped, and the kernel would otherwise stop this one halfway through for
// setting the modes from the background; holding it lets the call go through.
void GiveBack(bool screen_left) {
    sigset_t ttou;
    sigset_t previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    if (!screen_left) WriteAll(g_restore.leave_screen);
    WriteAll(g_restore.leave_modes);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_restore.saved_modes);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Restores once; `screen_left` when endwin has already left the screen.
void Restore(bool screen_left) {
    if (!g_restore.armed) return;
    g_restore.armed = 0;
    const int saved_errno = errno;
    GiveBack(screen_left);
    errno = saved_errno;
}

void WakeKeyWait() {
    if (g_restore.wake_write < 0) return;
    const char byte = 1;
    const ssize_t ignored = write(g_restore.wake_write, &byte, 1);  // a full pipe wakes already
    (void)ignored;
}

void MarkContinued() {
    g_restore.continued = 1;
    WakeKeyWait();
}

void OnTerminatingSignal(int signo) {
    if (InForeground()) Restore(false);
    _exit(128 + signo);
}

// Installed with SA_RESETHAND: raising again (or returning to the faulting instruction) takes
// the default action, so a core dump still shows where the program was.
void OnCrashSignal(int signo) {
    Restore(false);
    raise(signo);
}

void InstallHandler(int signo, void (*handler)(int), int flags);

// SIGTSTP: the terminal given back (unless the stop the program asked for did that already),
// then this process stopped by the default action; once continued the handler is put back and
// the key wait told. Only this process is signalled again: the rest of the job got the signal
// that brought the program here, and a second one could stop them again after the shell
// continued them.
void OnStopSignal(int) {
    const int saved_errno = errno;
    if (g_restore.armed && !g_restore.given_back && InForeground()) GiveBack(false);
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, nullptr);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    kill(getpid(), SIGTSTP);                   // pending for this process: it is blocked here
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // taken now: the process stops here
    sigprocmask(SIG_BLOCK, &tstp, nullptr);    // continued (or an orphaned group never stopped)
    InstallHandler(SIGTSTP, OnStopSignal, 0);
    MarkContinued();
    errno = saved_errno;
}

void OnContinue(int) {
    const int saved_errno = errno;
    MarkContinued();
    errno = saved_errno;
}

// Ours first, then ncurses' own, which notes the size change for its next read.
void OnSizeChange(int signo, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    WakeKeyWait();
    const struct sigaction& before = g_restore.before_winch;
    if ((before.sa_flags & SA_SIGINFO) != 0) {
        if (before.sa_sigaction != nullptr) before.sa_sigaction(signo, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN &&
               before.sa_handler != nullptr) {
        before.sa_handler(signo);
    }
    errno = saved_errno;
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
    for (int signo : kEndingSignals) sigaddset(&set, signo);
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

void InstallSizeChangeHandler() {
    struct sigaction previous {};
    sigaction(SIGWINCH, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) return;
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction == OnSizeChange) return;
    g_restore.before_winch = previous;
    struct sigaction action {};
    action.sa_sigaction = OnSizeChange;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | (previous.sa_flags & SA_RESTART);
    sigaction(SIGWINCH, &action, nullptr);
}

void OpenWakePipe() {
    if (g_restore.wake_read >= 0) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // then waits only wake on input
    g_restore.wake_read = ends[0];
    g_restore.wake_write = ends[1];
}

}  // namespace

void TerminalRestoreArm(const termios& saved_modes, std::string_view leave_screen,
                        std::string_view leave_modes) {
    g_restore.saved_modes = saved_modes;
    CopyBytes(g_restore.leave_screen, leave_screen);
    CopyBytes(g_restore.leave_modes, leave_modes);
    OpenWakePipe();
    g_restore.armed = 1;
    for (int signo : kEndingSignals) InstallHandler(signo, OnTerminatingSignal, 0);
    for (int signo : kCrashSignals) InstallHandler(signo, OnCrashSignal, SA_RESETHAND);
    InstallHandler(SIGTSTP, OnStopSignal, 0);
    struct sigaction stop {};
    sigaction(SIGTSTP, nullptr, &stop);
    g_restore.can_stop = stop.sa_handler == OnStopSignal ? 1 : 0;
    InstallHandler(SIGCONT, OnContinue, 0);
    InstallSizeChangeHandler();
    std::set_terminate(OnTerminate);
    RegisterFatalCleanup(TerminalRestoreNow);
}

void TerminalRestoreSetLeaveScreen(std::string_view leave_screen) {
    // No handler may read the bytes halfway through their change.
    const HeldSignals held = HoldEndingSignals();
    CopyBytes(g_restore.leave_screen, leave_screen);
    ReleaseEndingSignals(held);
}

void TerminalRestoreNow() { Restore(false); }

void BlockTerminatingSignals() {
    const sigset_t set = EndingSignalSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void TerminalRestoreAfterEndwin() {
    Restore(true);
    RegisterFatalCleanup(nullptr);
}

bool TerminalCanStop() { return g_restore.can_stop != 0; }

void TerminalStopProgram() {
    if (!g_restore.can_stop) return;
    // Given back before any process of the job stops: the shell takes the terminal as soon as
    // one of them has (a script that runs the program stops first).
    if (g_restore.armed && InForeground()) GiveBack(true);
    g_restore.given_back = 1;
    kill(0, SIGTSTP);  // the whole job; the handler stops this process
    g_restore.given_back = 0;
}

bool TerminalTakeContinued() {
    if (!g_restore.continued) return false;
    g_restore.continued = 0;
    return true;
}

int TerminalWakeDescriptor() { return g_restore.wake_read; }

void TerminalDrainWake() {
    if (g_restore.wake_read < 0) return;
    char bytes[64];
    while (read(g_restore.wake_read, bytes, sizeof bytes) > 0) {
    }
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
