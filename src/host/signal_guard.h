// Holding off the signals that end or stop the program around a step that must be done whole.
//
// A patch of a shown file is one write of one byte; it is done whole or not at all. Around
// such a write the program holds every signal of kEndingSignals and SIGTSTP: one that arrives
// meanwhile stays pending and is taken the moment the guard is released, so the write
// is never cut off and the program still ends (or stops) right after it.
//
//     const HeldSignals held = HoldEndingSignals();
//     ... the one write ...
//     ReleaseEndingSignals(held);
//
// Release puts back exactly the mask that was in force before, so guards may nest. SIGKILL and
// SIGSTOP cannot be held by any program; a single-byte write cannot be torn by them either.
#pragma once

#include <signal.h>

#include <array>

// The signals that another process, a timer or a limit sends to end the program (a write to a
// pipe nobody reads any more too); their handlers give the terminal back and end with 128 + the
// signal's number. Faults (SIGSEGV and the like) are handled apart; SIGXFSZ is ignored instead,
// so that a write beyond the file size limit fails with EFBIG and is told as a disk error.
constexpr std::array<int, 11> kEndingSignals = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,
                                                SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                                SIGPROF, SIGXCPU, SIGPIPE};

struct HeldSignals {
    sigset_t previous;
};

// The ending signals and SIGTSTP as one set.
sigset_t EndingSignalSet();

HeldSignals HoldEndingSignals();
void ReleaseEndingSignals(const HeldSignals& held);
