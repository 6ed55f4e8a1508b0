// A pipe for tests: its read end, named /dev/fd/N, and a thread that feeds it.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

// The read end of a pipe that a thread fills with the bytes and then closes, as a shell's
// process substitution does; the program opens it by the name /dev/fd/N.
struct FedPipe {
    explicit FedPipe(std::vector<uint8_t> bytes) {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << std::strerror(errno);
        // A number of its own, far from the small numbers the screen shows (the key bar's).
        read_end = ::fcntl(ends[0], F_DUPFD_CLOEXEC, 200);
        ::close(ends[0]);
        name = "/dev/fd/" + std::to_string(read_end);
        writer = std::thread([bytes = std::move(bytes), write_end = ends[1]] {
            // A reader that stopped early makes the write fail here, instead of the signal
            // ending the test.
            sigset_t pipe_signal;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
            size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(write_end, bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;  // the reader went away
                done += static_cast<size_t>(n);
            }
            ::close(write_end);
        });
    }
    ~FedPipe() {
        // Closing the read end first would let a writer whose bytes no one read fail at once.
        ::close(read_end);
        writer.join();
    }
    FedPipe(const FedPipe&) = delete;
    FedPipe& operator=(const FedPipe&) = delete;

    int read_end = -1;
    std::string name;
    std::thread writer;
};
