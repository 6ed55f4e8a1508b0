#include "support/run_binary.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

BinaryRun RunBinary(const std::vector<std::string>& args, const std::string& directory,
                    const std::string& output, bool append) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int null_fd = ::open("/dev/null", O_RDWR);
        ::dup2(null_fd, 0);
        ::dup2(null_fd, 1);
        if (!output.empty()) {
            const int out_fd = ::open(output.c_str(),
                                      O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
            if (out_fd < 0) ::_exit(122);
            ::dup2(out_fd, 1);
        }
        ::dup2(pipe_fds[1], 2);
        ::close(pipe_fds[0]);
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(120);
        std::vector<char*> argv;
        std::string binary = ZRV_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(121);
    }
    ::close(pipe_fds[1]);
    BinaryRun run;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) run.error_output.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
