// The program's terminal modes: taking them on, the bytes that give them back, and taking them
// on again after the program was stopped and continued.
#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>

#include "host/terminal_mouse.h"
#include "host/terminal_record.h"
#include "host/terminal_restore.h"

namespace {

// What turns off, also from a signal handler, what the program turns on beyond ncurses' own
// modes: mouse reporting (on every way out, also when it was never asked for) and the cursor's
// shape (back to the terminal's own).
constexpr std::string_view kDefaultCursor = "\033[0 q";

// What undoes ncurses' own settings without ncurses, for the signal path: attributes off, cursor
// to the last row and visible, keypad mode off, alternate screen off.
std::string LeaveScreenBytes(int terminal_rows) {
    std::string bytes = StripPadding(tigetstr("sgr0"));
    const char* move = tigetstr("cup");
    if (move != nullptr && move != reinterpret_cast<char*>(-1)) {
        bytes += StripPadding(tiparm(move, terminal_rows - 1, 0));
    }
    bytes += StripPadding(tigetstr("cnorm"));
    bytes += StripPadding(tigetstr("rmkx"));
    bytes += StripPadding(tigetstr("rmcup"));
    return bytes;
}

}  // namespace

void WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void ApplyProgramModes(TerminalHostRecord& record) {
    // A refresh takes ncurses' modes on, or back after endwin: the program's input modes, the
    // alternate screen, keypad transmit, the colours and the cursor's visibility.
    doupdate();
    if (record.mouse_reporting) WriteBytes(kMouseReportingOn);
    record.shape_known = false;
    record.repaint_all = true;
}

void ArmGiveBack(const termios& saved_modes, int terminal_rows) {
    TerminalRestoreArm(saved_modes, LeaveScreenBytes(terminal_rows),
                       std::string(kMouseReportingOff) + std::string(kDefaultCursor));
}

void RearmGiveBack(int terminal_rows) {
    TerminalRestoreSetLeaveScreen(LeaveScreenBytes(terminal_rows));
}

bool TakeBackAfterStop(TerminalHostRecord& record) {
    if (record.screen == nullptr || !TerminalTakeContinued()) return false;
    // Whoever had the terminal meanwhile may have changed its modes, its screen and its size;
    // ncurses is told it lost the terminal, so that the refresh takes everything back.
    if (!isendwin()) endwin();
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0 &&
        (size.ws_row != LINES || size.ws_col != COLS)) {
        resizeterm(size.ws_row, size.ws_col);
        record.size_changed = true;
    }
    ApplyProgramModes(record);
    return true;
}
