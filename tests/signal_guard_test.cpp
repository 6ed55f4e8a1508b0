// Holding the ending signals around a write: a signal that comes meanwhile waits until the
// guard is released, and nested guards give back exactly the mask before them.
#include "host/signal_guard.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "frame/main_loop.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"

namespace {

// Counts the deliveries of the signals the test raises; process-wide as a handler needs it.
volatile sig_atomic_t g_taken[NSIG];

void Count(int signo) { g_taken[signo] = g_taken[signo] + 1; }

// Every signal that ends the program from outside, and the one that stops it.
constexpr int kHeld[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGTSTP};

class SignalGuard : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int signo : kHeld) {
            g_taken[signo] = 0;
            struct sigaction count {};
            count.sa_handler = Count;
            sigemptyset(&count.sa_mask);
            sigaction(signo, &count, &before_[signo]);
        }
    }
    void TearDown() override {
        for (int signo : kHeld) {
            sigaction(signo, &before_[signo], nullptr);
        }
    }
    struct sigaction before_[NSIG] {};
};

bool Pending(int signo) {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, signo) == 1;
}

TEST_F(SignalGuard, ASignalDuringTheGuardIsTakenWhenItIsReleased) {
    for (int signo : kHeld) {
        SCOPED_TRACE(signo);
        const HeldSignals held = HoldEndingSignals();
        raise(signo);
        EXPECT_EQ(g_taken[signo], 0) << "the write would have been cut off";
        EXPECT_TRUE(Pending(signo));
        ReleaseEndingSignals(held);
        EXPECT_EQ(g_taken[signo], 1);
        EXPECT_FALSE(Pending(signo));
    }
}

TEST_F(SignalGuard, NestedGuardsGiveBackTheMaskBeforeThem) {
    sigset_t before;
    sigprocmask(SIG_SETMASK, nullptr, &before);
    const HeldSignals outer = HoldEndingSignals();
    const HeldSignals inner = HoldEndingSignals();
    raise(SIGTERM);
    ReleaseEndingSignals(inner);
    EXPECT_EQ(g_taken[SIGTERM], 0) << "still held by the outer guard";
    ReleaseEndingSignals(outer);
    EXPECT_EQ(g_taken[SIGTERM], 1);
    sigset_t after;
    sigprocmask(SIG_SETMASK, nullptr, &after);
    for (int signo = 1; signo < NSIG; ++signo) {
        EXPECT_EQ(sigismember(&after, signo), sigismember(&before, signo)) << signo;
    }
}

// The byte editor's write: a SIGTERM that comes while the byte is written waits until the
// write and its close are done, and is taken at once after them.
TEST_F(SignalGuard, ASignalDuringAPatchIsTakenOnceTheByteIsWritten) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(100));
    const std::string b = dir.Write("b.bin", CountingBytes(100));
    int taken_during_write = -1;
    HeadlessConfig config;
    config.args = {"zrv", a, b};
    config.adjust_file_ops = [&taken_during_write](FileOps& ops) {
        ops.write_at = [&taken_during_write, write_at = ops.write_at](
                           FileHandle handle, const void* buffer, int64_t count, int64_t offset,
                           FileFailure* failure) {
            raise(SIGTERM);
            taken_during_write = g_taken[SIGTERM];
            return write_at(handle, buffer, count, offset, failure);
        };
    };
    auto session = StartHeadlessSession(std::move(config));
    ASSERT_FALSE(session->ended);
    ASSERT_EQ(session->Run({'4', '1', key::Enter},
                           [](ProgramState& state) { RunKeyPass(state, key::F4); }),
              -1);
    EXPECT_EQ(taken_during_write, 0);
    EXPECT_EQ(g_taken[SIGTERM], 1);
    EXPECT_EQ(dir.Read("a.bin")[0], 0x41);
}

}  // namespace
