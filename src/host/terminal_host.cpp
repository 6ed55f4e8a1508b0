// The terminal host over ncursesw.
#include "host/terminal_host.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <string>

#include "host/cp437.h"
#include "host/terminal_colours.h"
#include "host/terminal_keys.h"
#include "host/terminal_mouse.h"
#include "host/terminal_restore.h"

namespace {

constexpr int kMinColumns = 80;
constexpr int kMinRows = 20;
constexpr int kEscDelayMs = 25;
constexpr int64_t kPollPresentIntervalMs = 100;

constexpr const char* kNotATerminal = "zrv: standard input and output must be a terminal";
constexpr const char* kTooSmall = "zrv: the terminal must be at least 80 columns by 20 rows";
constexpr const char* kUnknownTerminal =
    "zrv: the terminal type (TERM) is unknown or cannot move the cursor";

// The terminal's own cursor shape.
constexpr std::string_view kDefaultCursor = "\033[0 q";
constexpr std::string_view kLineCursor = "\033[4 q";
constexpr std::string_view kBlockCursor = "\033[2 q";

struct TerminalHostRecord {
    SCREEN* screen = nullptr;  // set from take_over to end_program
    ColourMode colour_mode = ColourMode::Mono;
    KeyDecodeMap keys;
    int rows = 25;

    TextScreen shown;  // what the terminal shows, as of the last present
    // The attribute each cell was handed to ncurses with (see PresentedAttr).
    std::array<uint8_t, kMaxScreenRows * kScreenCols> presented_attr{};
    bool repaint_all = true;   // shown is not to be trusted (start, size change)
    bool shape_known = false;  // the terminal's cursor shape is shown.cursor_shape
    int64_t last_present_ms = 0;

    InputStream input;            // items read ahead of the event being decoded
    std::deque<HostEvent> ready;  // events event_waiting found, for wait_event
};

TerminalHostRecord& Record(void* record) { return *static_cast<TerminalHostRecord*>(record); }

int64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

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

constexpr int kBlockMs = -1;  // wtimeout's "no limit"

// Reads one item, waiting for it up to `timeout_ms` (kBlockMs, or 0: only one already there).
// A size change is noted for the next present; with `size_item` it is handed over as the item
// KEY_RESIZE, otherwise reading goes on (in the middle of a key's sequence).
std::optional<InputItem> ReadItem(TerminalHostRecord& record, int timeout_ms, bool size_item) {
    for (;;) {
        wtimeout(stdscr, timeout_ms);
        wint_t value = 0;
        errno = 0;
        const int kind = wget_wch(stdscr, &value);
        if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
            record.repaint_all = true;
            if (size_item) return KeyItem(KEY_RESIZE);
            continue;
        }
        if (kind == KEY_CODE_YES) return KeyItem(static_cast<int>(value));
        if (kind == OK) return CharItem(static_cast<char32_t>(value));
        if (InputHungUp()) EndOnHangUp();
        if (timeout_ms != kBlockMs || errno != EINTR) return std::nullopt;
    }
}

// The terminal's rows now, as many as a screen can have.
int CurrentRows() {
    int rows = LINES;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row != 0) rows = size.ws_row;
    return std::min(rows, kMaxScreenRows);
}

// Reads the next event, waiting for its first item up to `timeout_ms`; none when nothing came.
std::optional<HostEvent> ReadEvent(TerminalHostRecord& record, int timeout_ms) {
    std::optional<InputItem> item =
        record.input.put_back.empty() ? ReadItem(record, timeout_ms, true) : record.input.Next();
    if (!item) return std::nullopt;
    if (*item == KeyItem(KEY_RESIZE)) return ResizeEvent(CurrentRows());
    return DecodeEvent(record.keys, *item, record.input);
}

attr_t CursesAttributes(const CellLook& look) {
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.underline) attributes |= A_UNDERLINE;
    if (look.reverse) attributes |= A_REVERSE;
    return attributes;
}

void DrawCell(ColourMode mode, int col, int row, Cell cell) {
    const CellLook look = CellLookOf(mode, cell.attr);
    wchar_t glyph[2] = {look.blank ? L' ' : static_cast<wchar_t>(Cp437Glyph(cell.ch)), L'\0'};
    cchar_t shown{};
    setcchar(&shown, glyph, CursesAttributes(look), static_cast<short>(look.pair), nullptr);
    mvwadd_wch(stdscr, row, col, &shown);  // the bottom-right cell reports ERR but is drawn
}

void WriteBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void SendCursorShape(CursorShape shape) {
    curs_set(shape == CursorShape::Hidden ? 0 : 1);  // sends and flushes at once
    // After curs_set, whose "cursor normal" resets the shape on some terminals.
    if (shape == CursorShape::Line) WriteBytes(kLineCursor);
    if (shape == CursorShape::Block) WriteBytes(kBlockCursor);
}

void PresentOn(TerminalHostRecord& record, const TextScreen& screen) {
    if (record.screen == nullptr) return;  // nothing taken over yet
    const int rows = std::min(screen.rows, record.rows);
    // A screen of another height than the one shown last cannot be compared cell by cell.
    if (record.shown.cells.size() != screen.cells.size()) record.repaint_all = true;
    if (record.repaint_all) {
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < kScreenCols; ++col) {
            const size_t i = static_cast<size_t>(row) * kScreenCols + col;
            if (record.repaint_all || screen.cells[i] != record.shown.cells[i]) {
                Cell cell = screen.cells[i];
                if (col > 0) {
                    cell.attr = PresentedAttr(record.colour_mode, cell.ch, cell.attr,
                                              record.presented_attr[i - 1]);
                }
                record.presented_attr[i] = cell.attr;
                DrawCell(record.colour_mode, col, row, cell);
            }
        }
    }
    if (!record.shape_known || screen.cursor_shape != record.shown.cursor_shape) {
        SendCursorShape(screen.cursor_shape);
        record.shape_known = true;
    }
    if (screen.cursor_shape != CursorShape::Hidden) {
        wmove(stdscr, std::clamp(screen.cursor_row, 0, rows - 1),
              std::clamp(screen.cursor_col, 0, kScreenCols - 1));
    }
    wrefresh(stdscr);
    record.shown = screen;
    record.repaint_all = false;
    record.last_present_ms = MonotonicMs();
}

void TerminalPresent(void* record, const TextScreen& screen) { PresentOn(Record(record), screen); }

bool TerminalSize(int* rows, int* cols) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return false;
    }
    *rows = size.ws_row;
    *cols = size.ws_col;
    return true;
}

void UseUtf8CharacterType() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

void SetUpColours(TerminalHostRecord& record) {
    if (!has_colors()) {
        record.colour_mode = ColourMode::Mono;
        return;
    }
    start_color();
    record.colour_mode = ChooseColourMode(true, COLORS, COLOR_PAIRS);
    // The eight-colour mode shows white on black as pair 0.
    if (record.colour_mode == ColourMode::Eight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int pair = 1; pair <= LastPairOf(record.colour_mode); ++pair) {
        const PairColours colours = PairColoursOf(record.colour_mode, pair);
        init_pair(static_cast<short>(pair), static_cast<short>(colours.foreground),
                  static_cast<short>(colours.background));
    }
}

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

void TerminalErrorLine(void*, std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
}

bool TerminalOutputText(void*, std::string_view text) {
    const size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && written == text.size();
}

bool HasCapability(const char* name) {
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<char*>(-1) && value[0] != '\0';
}

bool CanPlaceCursor() { return HasCapability("cup"); }

bool TerminalTakeOver(void* host_record, DisplayFacts* facts, std::string* why) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        *why = kNotATerminal;
        return false;
    }
    UseUtf8CharacterType();
    int rows = 0;
    int cols = 0;
    // When the terminal does not tell its size, ncurses finds it (environment, terminfo entry).
    const bool size_known = TerminalSize(&rows, &cols);
    if (size_known && (cols < kMinColumns || rows < kMinRows)) {
        *why = kTooSmall;
        return false;
    }
    termios saved_modes{};
    tcgetattr(STDIN_FILENO, &saved_modes);

    TerminalHostRecord* record = &Record(host_record);
    record->screen = newterm(nullptr, stdout, stdin);
    if (record->screen == nullptr) {
        *why = kUnknownTerminal;
        return false;
    }
    set_term(record->screen);
    const char* refusal = nullptr;
    if (!CanPlaceCursor()) {
        refusal = kUnknownTerminal;
    } else if (!size_known && (COLS < kMinColumns || LINES < kMinRows)) {
        refusal = kTooSmall;
    }
    if (refusal != nullptr) {
        endwin();
        delscreen(record->screen);
        record->screen = nullptr;
        tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes);
        *why = refusal;
        return false;
    }
    if (!size_known) rows = LINES;
    // Mouse reporting goes off on every way out, also when it was never asked for.
    TerminalRestoreArm(saved_modes, LeaveScreenBytes(rows),
                       std::string(kMouseReportingOff) + std::string(kDefaultCursor));

    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(kEscDelayMs);
    SetUpColours(*record);
    record->keys = SetUpTerminalKeys(termname());
    record->rows = std::min(rows, kMaxScreenRows);
    record->input.poll = [record](bool in_sequence) {
        return ReadItem(*record, in_sequence ? kEscDelayMs : 0, false);
    };

    // Only now that the way back is armed.
    facts->mouse = WantsMouseReporting(termname(), HasCapability("kmous"));
    if (facts->mouse) WriteBytes(kMouseReportingOn);

    facts->rows = record->rows;
    facts->monochrome = record->colour_mode == ColourMode::Mono;
    return true;
}

HostEvent TerminalWaitEvent(void* host_record, const TextScreen& screen, int timeout_cs) {
    TerminalHostRecord& record = Record(host_record);
    const int64_t deadline_ms = MonotonicMs() + int64_t{10} * timeout_cs;
    for (;;) {
        PresentOn(record, screen);
        if (!record.ready.empty()) {
            const HostEvent event = record.ready.front();
            record.ready.pop_front();
            return event;
        }
        int timeout_ms = kBlockMs;
        if (timeout_cs != kWaitForever) {
            timeout_ms = static_cast<int>(std::max<int64_t>(0, deadline_ms - MonotonicMs()));
        }
        if (std::optional<HostEvent> event = ReadEvent(record, timeout_ms)) return *event;
        if (timeout_cs != kWaitForever && MonotonicMs() >= deadline_ms) return TimeoutEvent();
    }
}

bool TerminalEventWaiting(void* host_record, const TextScreen& screen, HostEvent* waiting) {
    TerminalHostRecord& record = Record(host_record);
    if (record.ready.empty()) {
        if (record.repaint_all ||
            MonotonicMs() - record.last_present_ms >= kPollPresentIntervalMs) {
            PresentOn(record, screen);
        }
        std::optional<HostEvent> event = ReadEvent(record, 0);
        if (!event) return false;
        record.ready.push_back(*event);
    }
    if (waiting != nullptr) *waiting = record.ready.front();
    return true;
}

int64_t TerminalClock(void*) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 100 +
           now.tv_nsec / 10000000;
}

int64_t TerminalSteadyClock(void*) { return MonotonicMs() / 10; }

void TerminalEndProgram(void* host_record, int code) {
    BlockTerminatingSignals();
    TerminalHostRecord& record = Record(host_record);
    if (record.screen != nullptr) {
        curs_set(1);
        endwin();
        delscreen(record.screen);
        record.screen = nullptr;
        TerminalRestoreAfterEndwin();
    }
    std::exit(code);
}

constexpr HostOps kTerminalOps{TerminalErrorLine,   TerminalOutputText,   TerminalTakeOver,
                               TerminalPresent,     TerminalWaitEvent,    TerminalEventWaiting,
                               TerminalClock,       TerminalSteadyClock,  TerminalEndProgram};

}  // namespace

Host MakeTerminalHost() { return Host{kTerminalOps, new TerminalHostRecord}; }
