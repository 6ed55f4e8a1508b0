// Reading the terminal's input: items from ncurses, waits that a signal can end, size changes.
#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "host/terminal_record.h"
#include "host/terminal_restore.h"

namespace {

// The terminal went away (hang-up without SIGHUP, or SIGHUP ignored): end as a hang-up would.
[[noreturn]] void EndOnHangUp() {
    TerminalRestoreNow();
    _exit(128 + SIGHUP);
}

bool InputHungUp() {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) < 0) return false;
    return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Sleeps until input arrives, a signal wakes the wait (continued, size changed), or `ms` pass
// (-1: no limit).
void WaitForInput(int ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {TerminalWakeDescriptor(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    if (poll(fds, count, ms) <= 0) return;  // time up, or a signal: the caller looks again
    if (count == 2 && (fds[1].revents & POLLIN) != 0) TerminalDrainWake();
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) EndOnHangUp();
}

// Reads one item, waiting for it up to `timeout_ms` (kBlockMs, or 0: only one already there).
// Between the items of one event (`mid_event`) a size change is noted for later and reading
// goes on; otherwise a size change, or the program being continued after a stop, ends the
// wait with nothing, so that the caller presents and hands the size change out.
std::optional<InputItem> ReadItem(TerminalHostRecord& record, int timeout_ms, bool mid_event) {
    const int64_t deadline = MonotonicMs() + std::max(timeout_ms, 0);
    for (;;) {
        if (!mid_event && TakeBackAfterStop(record)) return std::nullopt;
        wtimeout(stdscr, 0);
        wint_t value = 0;
        const int kind = wget_wch(stdscr, &value);
        if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
            record.size_changed = true;
            record.repaint_all = true;
            if (!mid_event) return std::nullopt;
            continue;
        }
        if (kind == KEY_CODE_YES) return KeyItem(static_cast<int>(value));
        if (kind == OK) return CharItem(static_cast<char32_t>(value));
        if (InputHungUp()) EndOnHangUp();
        if (timeout_ms == 0) return std::nullopt;
        const int64_t left = deadline - MonotonicMs();
        if (timeout_ms != kBlockMs && left <= 0) return std::nullopt;
        WaitForInput(timeout_ms == kBlockMs ? -1 : static_cast<int>(left));
    }
}

// The terminal's size now: what it tells, or what ncurses took it to be.
HostEvent CurrentSize() {
    int rows = LINES;
    int cols = COLS;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0) {
        rows = size.ws_row;
        cols = size.ws_col;
    }
    return ResizeEvent(rows, cols);
}

}  // namespace

int64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SetUpInput(TerminalHostRecord& record) {
    TerminalHostRecord* at = &record;
    record.input.poll = [at](bool in_sequence) {
        return ReadItem(*at, in_sequence ? kEscDelayMs : 0, true);
    };
}

std::optional<HostEvent> ReadEvent(TerminalHostRecord& record, int timeout_ms) {
    if (!record.size_changed) {
        std::optional<InputItem> item = record.input.put_back.empty()
                                            ? ReadItem(record, timeout_ms, false)
                                            : record.input.Next();
        // A size change met while the event was read is handed out next.
        if (item) return DecodeEvent(record.keys, *item, record.input);
    }
    if (!record.size_changed) return std::nullopt;
    record.size_changed = false;
    const HostEvent size = CurrentSize();
    record.rows = std::min(size.rows, kMaxScreenRows);
    RearmGiveBack(size.rows);
    return size;
}
