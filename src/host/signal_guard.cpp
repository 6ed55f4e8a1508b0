// Holding off the ending signals.
#include "host/signal_guard.h"

// Builds the set that a guard blocks on entry; release restores the earlier mask rather than
// unblocking this set, so signals already blocked stay so.
sigset_t EndingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signo : kEndingSignals) sigaddset(&set, signo);
    sigaddset(&set, SIGTSTP);
    return set;
}

HeldSignals HoldEndingSignals() {
    HeldSignals held{};
    const sigset_t set = EndingSignalSet();
    sigprocmask(SIG_BLOCK, &set, &held.previous);
    return held;
}

void ReleaseEndingSignals(const HeldSignals& held) {
    sigprocmask(SIG_SETMASK, &held.previous, nullptr);
}
