// The console host: the program in a Windows console window, through the console API.
//
// take_over opens the console (CONIN$, CONOUT$; a process with none, or one the console could
// not be opened for, gets the terminal build's "must be a terminal" line), refuses a window of
// fewer than 80 columns or 20 rows, saves what the give-back puts back (win_console_give_back.h),
// makes its own screen buffer the size of the window and makes it active (so a buffer of
// thousands of rows never shows a scroll bar, and the mouse reports window cells), and sets the
// input mode to processed input, window and mouse records, no quick edit. Rows beyond 255 and
// columns beyond 79 stay blank.
//
// present writes the rows that changed since the last present, one WriteConsoleOutputW per run
// of them (win_console_screen.h), then the cursor's shape and place. wait_event first reads
// every record that waits and decodes it (win_console_events.h; the Shift pairs read together
// settled), then presents, then hands out the first event, or waits on the input handle for at
// most 250 ms at a time: whenever that wait times out, and after a window size record, the
// window's size is compared with the last one (not every console sends the record), the buffer
// is made the window's size again and a Resize event told. event_waiting reads and decodes
// without waiting and presents at most every 100 ms. suspend returns at once: a console
// program cannot be stopped. end_program gives the console back and exits with the code. The
// clock is the local time of day, the steady clock the system's tick count.
//
// error_line and output_text write UTF-16 text to a console (names are UTF-8 inside the
// program) and the bytes themselves to a file or a pipe.
#pragma once

#include <cstdint>

#include "host/host.h"

// The console host with its record; the record lives until the process ends.
Host MakeConsoleHost();

// For the console tests, which need the process afterwards: the Windows error of the last
// take-over that could not open the console (0: none; 6, ERROR_INVALID_HANDLE, when the console
// was not ready), and the console given back without ending the process.
uint32_t ConsoleHostOpenError(const Host& host);
void ConsoleHostGiveBack(const Host& host);
