// The report mode's console over the real standard error, the tick count and the console's
// notices, on Windows.
#include <windows.h>

#include "host/report_console.h"

namespace {

bool IsConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

void WriteAllToError(std::string_view bytes) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0) {
            return;  // nowhere left to say it
        }
        bytes.remove_prefix(written);
    }
}

// Erases the progress line, then lets the notice end the process as it would have.
BOOL WINAPI EraseThenEnd(DWORD) {
    WriteAllToError(kProgressLineErase);
    return FALSE;
}

}  // namespace

ReportConsole SystemReportConsole() {
    ReportConsole console;
    console.error_is_terminal = [] { return IsConsole(STD_ERROR_HANDLE); };
    console.output_is_terminal = [] { return IsConsole(STD_OUTPUT_HANDLE); };
    console.write_error = WriteAllToError;
    console.milliseconds = [] { return static_cast<int64_t>(GetTickCount64()); };
    console.erase_progress_on_signal = [](bool on) {
        SetConsoleCtrlHandler(EraseThenEnd, on ? TRUE : FALSE);
    };
    return console;
}
