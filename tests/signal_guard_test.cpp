// Holding the ending signals around a write: a signal that comes meanwhile waits until the
// guard is released, and nested guards give back exactly the mask before them.
#include "host/signal_guard.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

// Counts the deliveries of the signals the test raises; process-wide as a handler needs it.
volatile sig_atomic_t g_taken[NSIG];

void Count(int signo) { g_taken[signo] = g_taken[signo] + 1; }

class SignalGuard : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int signo : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) {
            g_taken[signo] = 0;
            struct sigaction count {};
            count.sa_handler = Count;
            sigemptyset(&count.sa_mask);
            sigaction(signo, &count, &before_[signo]);
        }
    }
    void TearDown() override {
        for (int signo : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) {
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
    for (int signo : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) {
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

}  // namespace
