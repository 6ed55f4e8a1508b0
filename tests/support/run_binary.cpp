/*
 * Forks, wires the child's three standard streams, executes the binary and gathers what it wrote.
 * Standard error comes through a pipe that is read to its end before the wait; standard output
 * lands in a file that is read after it. Failures before the fork throw, while those in the child
 * show as exit codes 120 to 122.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

}  // namespace

BinaryRun RunBinary(const std::vector<std::string>& args, const std::string& directory,
                    const std::string& output_to, bool append, const ChildSetup& setup) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    // Standard output goes to an unnamed scratch file, read once the child has ended, so that
    // neither stream can fill up while the other is read.
    std::FILE* scratch = output_to.empty() ? std::tmpfile() : nullptr;
    if (output_to.empty() && scratch == nullptr) throw std::runtime_error("tmpfile failed");
    const int output_fd =
        scratch != nullptr
            ? ::fileno(scratch)
            : ::open(output_to.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
    if (output_fd < 0) throw std::runtime_error("cannot open " + output_to);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int null_fd = ::open("/dev/null", O_RDWR);
        ::dup2(setup.input_fd >= 0 ? setup.input_fd : null_fd, 0);
        ::dup2(output_fd, 1);
        ::dup2(pipe_fds[1], 2);
        ::close(pipe_fds[0]);
        if (setup.close_output) ::close(1);
        if (setup.file_size_limit > 0) {
            const rlimit limit{static_cast<rlim_t>(setup.file_size_limit),
                               static_cast<rlim_t>(setup.file_size_limit)};
            // The child leaves through _exit, so stdio buffers copied from the parent are not
            // flushed a second time. 122 stands for the size limit, 120 for the working directory
            // and 121 for a failed exec.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(122);
            ::signal(SIGXFSZ, SIG_DFL);  // as a shell starts it, whatever this process does
        }
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(120);
        std::vector<char*> argv;
        std::string binary = ZRV_BINARY;
        argv.push_back(binary.data());
        // execv wants writable char pointers, and args is const. The copies must outlive argv,
        // which points into them.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(121);
    }
    ::close(pipe_fds[1]);
    BinaryRun run;
    // Read before waitpid: a child that filled the pipe would block and never end. The end arrives
    // once every write end is closed, the parent's own included.
    run.error_output = ReadAll(pipe_fds[0]);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (scratch != nullptr) {
        ::lseek(output_fd, 0, SEEK_SET);
        // Parent and child share one file offset, which the child's writes moved, hence the rewind
        // before this read.
        run.output = ReadAll(output_fd);
        std::fclose(scratch);
    } else {
        ::close(output_fd);
    }
    // A child ended by a signal gives 128 plus its number, as in a shell: signal 9 gives 137.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
