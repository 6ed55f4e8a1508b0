// Holding off the program's end around a step that must be done whole, on Windows: no signals
// reach a Windows program, but the console's close notice does, on a thread of its own; the
// guard holds the lock that notice waits for before it gives the console back and ends.
#include "host/signal_guard.h"
#include "host/win_ending_lock.h"

HeldSignals HoldEndingSignals() {
    EnterEndingLock();
    return HeldSignals{};
}

void ReleaseEndingSignals(const HeldSignals&) { LeaveEndingLock(); }
