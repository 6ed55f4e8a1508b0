// Giving the terminal back on every way out: the terminal host's one process-wide record.
//
// When the terminal host takes the terminal over it arms this record with the terminal modes it
// found and the bytes that undo its own settings: leaving the screen (attributes off, cursor to
// the last row, cursor visible, keypad mode off, alternate screen off) and the modes ncurses
// does not know about (mouse reporting off, default cursor shape). Signal handlers for SIGTERM,
// SIGHUP, SIGINT and SIGQUIT restore and end with 128 + the signal number; SIGSEGV, SIGBUS,
// SIGFPE, SIGILL and SIGABRT restore and then take their default action; an uncaught exception
// and an internal assertion failure restore before the program aborts.
//
// Restoring is idempotent and async-signal-safe: write(2) of bytes prepared at arming, then
// tcsetattr(2). The normal end leaves the screen through ncurses (endwin) instead and then calls
// TerminalRestoreAfterEndwin for the rest.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

// Records the modes and bytes, installs the handlers and registers the restore for assertion
// failures. Byte strings longer than the record holds are left out.
void TerminalRestoreArm(const termios& saved_modes, std::string_view leave_screen,
                        std::string_view leave_modes);

// Gives the terminal back completely if it is still taken over (safe in a signal handler).
void TerminalRestoreNow();

// Blocks the signals whose handlers restore, so that the normal end is not interrupted.
void BlockTerminatingSignals();

// After endwin: sends the mode bytes, puts the saved terminal modes back and disarms.
void TerminalRestoreAfterEndwin();

// The bytes of a terminfo string without its padding marks ($<...>), which only tputs obeys;
// empty for a missing capability.
std::string StripPadding(const char* capability);
