// The signals of a POSIX system that end the program from outside, shared by the guard around a
// patch and the terminal host's handlers.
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

// The ending signals and SIGTSTP as one set.
sigset_t EndingSignalSet();
