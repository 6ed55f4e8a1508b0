// Holding off the signals that end or stop the program around a step that must be done whole.
//
// A patch of a shown file is one write of one byte; it is done whole or not at all. Around
// such a write the program holds every signal that would end it from outside (the list is
// the platform's: posix_signals.h) and the one that stops it: one that arrives meanwhile stays
// pending and is taken the moment the guard is released, so the write is never cut off and the
// program still ends (or stops) right after it.
//
//     const HeldSignals held = HoldEndingSignals();
//     ... the one write ...
//     ReleaseEndingSignals(held);
//
// Release puts back exactly the mask that was in force before, so guards may nest. SIGKILL and
// SIGSTOP cannot be held by any program; a single-byte write cannot be torn by them either.
// On Windows, where no signal reaches the program, the guard holds the lock that the console's
// close notice waits for before it ends the program (host/win_ending_lock.h).
#pragma once

#include <cstddef>

// The signal mask in force before a guard, as the platform keeps it; only the platform's
// implementation reads the bytes.
struct HeldSignals {
    static constexpr size_t kMaskBytes = 128;
    alignas(alignof(std::max_align_t)) unsigned char previous[kMaskBytes];
};

HeldSignals HoldEndingSignals();
void ReleaseEndingSignals(const HeldSignals& held);
