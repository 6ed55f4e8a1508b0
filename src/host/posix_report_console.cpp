// The report mode's console over the real standard error, clock and signals.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "host/report_console.h"

namespace {

// The signals that end the program from outside, but SIGPIPE: its default stays, so that a
// report piped into a reader that quits ends as a filter does.
constexpr int kErasingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                                   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

void WriteAllToError(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nowhere left to say it
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// Async-signal-safe: one write, then the signal again with its default action (the handler
// was reset on entry; the signal is blocked until the handler returns).
void EraseThenEnd(int signo) {
    const int saved = errno;
    [[maybe_unused]] const ssize_t ignored =
        ::write(STDERR_FILENO, kProgressLineErase.data(), kProgressLineErase.size());
    ::raise(signo);
    errno = saved;
}

void SetErasing(bool on) {
    for (int signo : kErasingSignals) {
        struct sigaction previous {};
        ::sigaction(signo, nullptr, &previous);
        if (on && previous.sa_handler == SIG_IGN) continue;  // under nohup: left ignored
        if (!on && previous.sa_handler != EraseThenEnd) continue;
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        action.sa_handler = on ? EraseThenEnd : SIG_DFL;
        action.sa_flags = on ? SA_RESETHAND : 0;
        ::sigaction(signo, &action, nullptr);
    }
}

}  // namespace

ReportConsole SystemReportConsole() {
    ReportConsole console;
    console.error_is_terminal = [] { return ::isatty(STDERR_FILENO) == 1; };
    console.output_is_terminal = [] { return ::isatty(STDOUT_FILENO) == 1; };
    console.write_error = WriteAllToError;
    console.milliseconds = [] {
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
    };
    console.erase_progress_on_signal = SetErasing;
    return console;
}
