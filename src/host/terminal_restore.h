// Giving the terminal back on every way out, and at every stop: the terminal host's one
// process-wide record.
//
// When the terminal host takes the terminal over it arms this record with the terminal modes it
// found and the bytes that undo its own settings: leaving the screen (attributes off, cursor to
// the last row, cursor visible, keypad mode off, alternate screen off) and the modes ncurses
// does not know about (mouse reporting off, default cursor shape).
//
// Signals. The ending signals (posix_signals.h: SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE) give the terminal back and end with
// 128 + the signal number (both files are closed by the end of the process) - but only while the
// process is the terminal's foreground process group: a program stopped by Ctrl-Z and then killed
// from the shell (kill %1 sends SIGTERM and SIGCONT) gave the terminal back when it stopped, and
// must not write to it or change its modes from the background, where the kernel would stop it
// again. SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT give it back and then take their default
// action; an uncaught exception and an internal assertion failure give it back before the
// program aborts. Ctrl-Z (TerminalStopProgram) gives the terminal back and then stops the whole
// process group, the shell's job; SIGTSTP sent by another process gives it back and stops the
// program. Setting the modes holds SIGTTOU, so that a shell that takes the terminal while this
// runs never stops the program halfway through. SIGCONT (after fg, also after a
// SIGSTOP, which no program can catch, while the shell put the terminal in its own modes) marks
// the program continued. SIGCONT and SIGWINCH (after ncurses' own handler has seen it) also
// wake the key wait through a pipe, so that it never sleeps on through either.
//
// Everything a handler does is async-signal-safe: write(2) of bytes prepared beforehand,
// tcsetattr(2), tcgetpgrp(2), kill(2), sigaction(2), sigprocmask(2). The normal end leaves the
// screen through ncurses (endwin) instead and then calls TerminalRestoreAfterEndwin for the rest.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

// Records the modes and bytes, installs the handlers (after ncurses' own, whose SIGWINCH
// handler it keeps behind its own) and registers the restore for assertion failures. Byte
// strings longer than the record holds are left out.
void TerminalRestoreArm(const termios& saved_modes, std::string_view leave_screen,
                        std::string_view leave_modes);
// Replaces the bytes that leave the screen (the last row moved with the terminal's size).
void TerminalRestoreSetLeaveScreen(std::string_view leave_screen);

// Gives the terminal back completely if it is still taken over (safe in a signal handler).
void TerminalRestoreNow();

// Blocks the signals whose handlers restore, so that the normal end is not interrupted.
void BlockTerminatingSignals();

// After endwin: sends the mode bytes, puts the saved terminal modes back and disarms.
void TerminalRestoreAfterEndwin();

// True when the program can be stopped: SIGTSTP was not ignored when the terminal was taken.
bool TerminalCanStop();
// Stops the program as Ctrl-Z does, after endwin has left the screen: the program's own modes
// given back, the process group stopped, and back here once the shell continues it
// (TerminalTakeContinued then tells). Nothing when the program cannot be stopped.
void TerminalStopProgram();
// True once after the program was continued (or a stop did not take): the terminal may be in
// the shell's modes, so the program's modes must be applied again and everything repainted.
bool TerminalTakeContinued();
// A descriptor that turns readable when a signal wants the key wait to look again (continued,
// size changed); -1 when there is none. TerminalDrainWake empties it.
int TerminalWakeDescriptor();
void TerminalDrainWake();

// The bytes of a terminfo string without its padding marks ($<...>), which only tputs obeys;
// empty for a missing capability.
std::string StripPadding(const char* capability);
