// The terminal host: the program on a real terminal, through ncursesw.
//
// take_over checks that standard input and output are a terminal of at least 80 x 20 cells and
// that TERM names a usable terminfo entry (before anything is sent to it; each refusal is one
// line: TERM unset or empty, unknown, or unable to place the cursor), sets a UTF-8 character
// type, starts ncurses (raw, no echo, keypad, Esc delay 25 ms, colour pairs for the PC
// attributes), arms the process-wide restore record and applies the program's modes (the
// mouse's reporting where the terminal can be expected to answer, terminal_mouse.h; the display
// facts tell so, and reports then arrive as mouse events). Rows beyond 255 and columns beyond 79
// stay blank.
//
// present sends the cells that changed since the last present (CP437 glyphs, attribute colours),
// the cursor position and shape, and everything after a size change or a stop. wait_event
// sleeps without using the processor until input, a signal that wants it to look (SIGWINCH,
// SIGCONT) or its timeout; a size change is a Resize event with the terminal's rows and columns
// (after the event being decoded when it came in the middle of one). event_waiting never
// blocks: an event it finds is decoded into a queue that wait_event serves first; it presents at
// most every 100 ms. Once the program was continued after a stop (Ctrl-Z, SIGTSTP or SIGSTOP,
// then fg), the next wait or poll applies the program's modes again and repaints everything,
// and a size the terminal took meanwhile comes as a Resize event. suspend (Ctrl-Z) leaves the
// screen and every mode and stops the process group until the shell continues it. end_program
// gives the terminal back (mouse reporting off, cursor shape reset, cursor visible, screen left,
// terminal modes restored) and exits with the code. The steady clock counts from an arbitrary
// start and never steps back.
#pragma once

#include "host/host.h"

// The terminal host with its record; the record lives until the process ends.
Host MakeTerminalHost();
