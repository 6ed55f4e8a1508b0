// The terminal host: the program on a real terminal, through ncursesw.
//
// take_over checks that standard input and output are a terminal of at least 80 x 20 cells
// (before anything is sent to it), sets a UTF-8 character type, starts ncurses (raw, no echo,
// keypad, Esc delay 25 ms, colour pairs for the PC attributes) and arms the process-wide
// restore record. Rows beyond 255 and columns beyond 79 stay blank.
//
// present sends the cells that changed since the last present (CP437 glyphs, attribute colours),
// the cursor position and shape; a size change repaints everything in the layout found at the
// start. wait_event blocks without using the processor, up to its timeout; a size change is a
// Resize event (with the terminal's rows now), and the next present repaints everything.
// event_waiting never blocks: an event it finds is decoded into a queue that wait_event serves
// first; it presents at most every 100 ms. take_over asks the terminal to report the mouse when
// it can be expected to (terminal_mouse.h) and tells so in the display facts; reports then
// arrive as mouse events. end_program gives the terminal back (mouse reporting off, cursor shape
// reset, cursor visible, screen left, terminal modes restored) and exits with the code. The
// steady clock counts from an arbitrary start and never steps back.
#pragma once

#include "host/host.h"

// The terminal host with its record; the record lives until the process ends.
Host MakeTerminalHost();
