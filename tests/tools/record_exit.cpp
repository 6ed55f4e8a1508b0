// record_exit STATUS_FILE PROGRAM [ARGUMENT...]
//
// Runs PROGRAM as its child, in the wrapper's process group (the shell's job), waits for it and
// writes how it ended to STATUS_FILE: "exit N" or "signal N", one line. The line is written to a
// temporary name and renamed, so a reader sees it whole or not at all. End-to-end tests use it
// to learn a program's own exit status without leaning on a shell's job report, which lags
// behind the process.
//
// The wrapper stops and continues with its job (SIGTSTP, SIGSTOP and SIGCONT keep their default
// actions), but catches the ending signals a shell sends a job (kill %1 sends SIGTERM and
// SIGCONT to the whole group), so that it outlives the program and can tell how it ended. The
// child gets the default actions back when it executes the program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

void IgnoreButInterrupt(int) {}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: record_exit STATUS_FILE PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    struct sigaction action = {};
    action.sa_handler = IgnoreButInterrupt;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        sigaction(signal_number, &action, nullptr);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 2;
    }
    const std::string line = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                               : "signal " + std::to_string(WTERMSIG(status));
    const std::string partial = std::string(argv[1]) + ".partial";
    FILE* out = std::fopen(partial.c_str(), "w");
    if (out == nullptr) return 2;
    std::fprintf(out, "%s\n", line.c_str());
    if (std::fclose(out) != 0 || std::rename(partial.c_str(), argv[1]) != 0) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
