// The console's give-back record and its notice handler.
#include "host/win_console_give_back.h"

#include <atomic>

#include "host/host_common.h"
#include "host/win_ending_lock.h"

namespace {

struct GiveBackRecord {
    ConsoleFound found;
    bool armed = false;
};

// Process-wide: the notice handler runs on a thread of its own and has no state record.
GiveBackRecord g_give_back;
std::atomic<int> g_ctrl_c_presses{0};

void GiveBackHeld() {
    if (!g_give_back.armed) return;
    g_give_back.armed = false;
    const ConsoleFound& found = g_give_back.found;
    SetConsoleActiveScreenBuffer(found.user_buffer);
    SetConsoleMode(found.input, found.input_mode);
    SetConsoleMode(found.user_buffer, found.output_mode);
    if (found.input_code_page != 0) SetConsoleCP(found.input_code_page);
    if (found.output_code_page != 0) SetConsoleOutputCP(found.output_code_page);
    SetConsoleCursorInfo(found.user_buffer, &found.cursor);
    CloseHandle(found.own_buffer);
}

// Counts the press and wakes the input wait with a record that decodes to nothing (a key record
// of Ctrl-C itself would be taken by the console as one more Ctrl-C).
void NoteCtrlC() {
    g_ctrl_c_presses.fetch_add(1);
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    record.Event.FocusEvent.bSetFocus = TRUE;
    DWORD written = 0;
    WriteConsoleInputW(g_give_back.found.input, &record, 1, &written);
}

}  // namespace

void ArmConsoleGiveBack(const ConsoleFound& found) {
    EnterEndingLock();
    g_give_back.found = found;
    g_give_back.armed = true;
    LeaveEndingLock();
    SetConsoleCtrlHandler(ConsoleNoticeHandler, TRUE);
    RegisterFatalCleanup(GiveConsoleBack);
}

int TakeCtrlCPresses() { return g_ctrl_c_presses.exchange(0); }

void GiveConsoleBack() {
    EnterEndingLock();
    GiveBackHeld();
    LeaveEndingLock();
}

BOOL WINAPI ConsoleNoticeHandler(DWORD notice) {
    switch (notice) {
        case CTRL_C_EVENT:
            NoteCtrlC();
            return TRUE;
        case CTRL_BREAK_EVENT:
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Kept until the process ends: no write starts after this.
            EnterEndingLock();
            GiveBackHeld();
            ExitProcess(kConsoleClosedExit);
        default:
            return FALSE;
    }
}
