// Holding off the ending signals through the process's signal mask.
#include <signal.h>

#include <cstring>

#include "host/posix_signals.h"
#include "host/signal_guard.h"

// Blocks the ending signals and SIGTSTP, carrying the earlier mask from hold to release as raw
// bytes in HeldSignals, whose size and alignment must therefore suffice for a sigset_t.
static_assert(sizeof(sigset_t) <= HeldSignals::kMaskBytes, "HeldSignals cannot keep a sigset_t");
static_assert(alignof(sigset_t) <= alignof(HeldSignals), "HeldSignals cannot keep a sigset_t");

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
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &set, &previous);
    std::memcpy(held.previous, &previous, sizeof previous);
    return held;
}

void ReleaseEndingSignals(const HeldSignals& held) {
    sigset_t previous;
    std::memcpy(&previous, held.previous, sizeof previous);
    // Sets the whole earlier mask instead of unblocking the set, so signals an outer guard holds
    // stay blocked.
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}
