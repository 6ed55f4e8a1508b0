// The report mode's real console: while the progress line stands, a signal that ends the
// program from outside first erases the line, then ends the process as it would have; SIGPIPE
// keeps its default. Each case runs in a child process, which the signal ends.
#include "host/report_console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct Ended {
    int signal = 0;  // the signal that ended the child, 0 when it exited
    std::string error_output;
};

// A child with its standard error on a pipe turns erasing on and raises the signal.
Ended RaiseWithErasingOn(int signo) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe_fds[1], STDERR_FILENO);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(signo, &standard, nullptr);
        SystemReportConsole().erase_progress_on_signal(true);
        ::raise(signo);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    Ended ended;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
        ended.error_output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    return ended;
}

TEST(ReportConsole, EndingSignalsEraseTheProgressLineFirst) {
    for (int signo : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                      SIGPROF, SIGXCPU}) {
        SCOPED_TRACE(signo);
        const Ended ended = RaiseWithErasingOn(signo);
        EXPECT_EQ(ended.signal, signo);
        EXPECT_EQ(ended.error_output, kProgressLineErase);
    }
}

TEST(ReportConsole, SigpipeKeepsItsDefault) {
    const Ended ended = RaiseWithErasingOn(SIGPIPE);
    EXPECT_EQ(ended.signal, SIGPIPE);
    EXPECT_EQ(ended.error_output, "");
}

}  // namespace
