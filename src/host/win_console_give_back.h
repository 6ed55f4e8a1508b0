// Giving the Windows console back on every way out: the console host's one process-wide record.
//
// When the console host takes the console over it arms this record with what it found (the
// user's screen buffer, the input and output modes, both code pages, the cursor's size and
// visibility) and the buffer it made. Giving back makes the user's buffer active again with its
// text as it was, puts the modes, code pages and cursor back and closes the host's buffer; it is
// done once, whichever way comes first, and holds the ending lock (win_ending_lock.h) meanwhile.
//
// The console's notices arrive on a thread of their own (SetConsoleCtrlHandler). Ctrl-C stays
// an ordinary key (character 03h): the input mode keeps ENABLE_PROCESSED_INPUT on (off, wine's
// terminal console lets the terminal's own Ctrl-C end everything around the program), so the
// console hands the key over as a notice; the handler counts it and wakes the input wait with
// a focus record, and the host reads the count (TakeCtrlCPresses) with the records. Ctrl-Break is
// ignored: a long run stops only on Esc. The close, logoff and shutdown notices wait for the ending
// lock (a patch's write under way is done whole first), give the console back and end the process
// with 129, as a hang-up does on a terminal; the system closes the files. The handler never draws.
// An internal assertion failure gives the console back too (RegisterFatalCleanup).
#pragma once

#include <windows.h>

struct ConsoleFound {
    HANDLE input = INVALID_HANDLE_VALUE;        // CONIN$
    HANDLE user_buffer = INVALID_HANDLE_VALUE;  // CONOUT$ as found: the user's active buffer
    HANDLE own_buffer = INVALID_HANDLE_VALUE;   // the host's buffer
    DWORD input_mode = 0;
    DWORD output_mode = 0;
    UINT input_code_page = 0;
    UINT output_code_page = 0;
    CONSOLE_CURSOR_INFO cursor{};
};

constexpr int kConsoleClosedExit = 129;

// Arms the record and installs the notice handler; before the host's buffer is made active.
void ArmConsoleGiveBack(const ConsoleFound& found);
// The Ctrl-C presses noted since the last call.
int TakeCtrlCPresses();
// Gives the console back if it is still taken over; safe on any thread.
void GiveConsoleBack();
// The notice handler's answer to a notice, for the tests: true when the notice was taken.
BOOL WINAPI ConsoleNoticeHandler(DWORD notice);
