// The console's give-back record and its notice handler.
#include "host/win_console_give_back.h"

#include "host/host_common.h"
#include "host/win_ending_lock.h"

namespace {

struct GiveBackRecord {
    ConsoleFound found;
    bool armed = false;
};

// Process-wide: the notice handler runs on a thread of its own and has no state record.
GiveBackRecord g_give_back;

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

// Ctrl-C as the key record a console without processed input would have read.
void WriteCtrlCBack() {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = 'C';
    record.Event.KeyEvent.uChar.UnicodeChar = 0x03;
    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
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

void GiveConsoleBack() {
    EnterEndingLock();
    GiveBackHeld();
    LeaveEndingLock();
}

BOOL WINAPI ConsoleNoticeHandler(DWORD notice) {
    switch (notice) {
        case CTRL_C_EVENT:
            WriteCtrlCBack();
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
