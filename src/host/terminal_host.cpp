// The terminal host over ncursesw.
#include "host/terminal_host.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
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
#include <optional>
#include <string>

#include "host/cp437.h"
#include "host/terminal_colours.h"
#include "host/terminal_keys.h"
#include "host/terminal_mouse.h"
#include "host/terminal_record.h"
#include "host/terminal_restore.h"

namespace {

constexpr int kMinColumns = 80;
constexpr int kMinRows = 20;
constexpr int64_t kPollPresentIntervalMs = 100;

constexpr const char* kNotATerminal = "zrv: standard input and output must be a terminal";
constexpr const char* kTooSmall = "zrv: the terminal must be at least 80 columns by 20 rows";

constexpr std::string_view kLineCursor = "\033[4 q";
constexpr std::string_view kBlockCursor = "\033[2 q";

TerminalHostRecord& Record(void* record) { return *static_cast<TerminalHostRecord*>(record); }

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

void SendCursorShape(CursorShape shape) {
    curs_set(shape == CursorShape::Hidden ? 0 : 1);  // sends and flushes at once (if it changed)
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
            Cell cell = screen.cells[i];
            if (col > 0) {
                cell.attr = PresentedAttr(record.colour_mode, cell.ch, cell.attr,
                                          record.presented_attr[i - 1]);
            }
            // A blank that takes its left neighbour's colours is drawn again when they change,
            // so that ncurses, writing over it instead of moving the cursor, need not switch to
            // the old colours and back. (Beside a neighbour it cannot follow, such as the
            // cursor, the old colours look the same and stay.)
            const bool follows = col > 0 && cell.attr == record.presented_attr[i - 1];
            if (record.repaint_all || screen.cells[i] != record.shown.cells[i] ||
                (follows && cell.attr != record.presented_attr[i])) {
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

// The terminal type as a message can show it: bytes outside printable ASCII as "?".
std::string ShownTerminalType(const char* type) {
    std::string shown;
    for (const char* p = type; *p != '\0'; ++p) {
        shown.push_back(*p >= 0x20 && *p < 0x7F ? *p : '?');
    }
    return shown;
}

// Why the terminal type cannot be used: not set, unknown here, or unable to place the cursor.
std::string TerminalTypeRefusal(bool known) {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        return "zrv: the terminal type is not set (TERM is unset or empty)";
    }
    const std::string name = ShownTerminalType(type);
    if (!known) return "zrv: the terminal type \"" + name + "\" (TERM) is not known on this system";
    return "zrv: the terminal type \"" + name + "\" (TERM) cannot place the cursor";
}

// Keys come from the terminal even when standard input is not one (a pipe read as a file, text
// piped in): the controlling terminal takes standard input's place, as a pager's does. False
// when there is no terminal to take.
bool KeysFromTerminal() {
    if (isatty(STDIN_FILENO)) return true;
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return false;
    const bool taken = isatty(terminal) && ::dup2(terminal, STDIN_FILENO) == STDIN_FILENO;
    ::close(terminal);
    return taken;
}

bool TerminalTakeOver(void* host_record, DisplayFacts* facts, std::string* why) {
    if (!isatty(STDOUT_FILENO) || !KeysFromTerminal()) {
        *why = kNotATerminal;
        return false;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        *why = TerminalTypeRefusal(false);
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
        tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes);
        *why = TerminalTypeRefusal(false);
        return false;
    }
    set_term(record->screen);
    std::string refusal;
    if (!CanPlaceCursor()) {
        refusal = TerminalTypeRefusal(true);
    } else if (!size_known && (COLS < kMinColumns || LINES < kMinRows)) {
        refusal = kTooSmall;
    }
    if (!refusal.empty()) {
        endwin();
        delscreen(record->screen);
        record->screen = nullptr;
        tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes);
        *why = refusal;
        return false;
    }
    if (!size_known) rows = LINES;
    ArmGiveBack(saved_modes, rows);

    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(kEscDelayMs);
    SetUpColours(*record);
    record->keys = SetUpTerminalKeys(termname());
    record->rows = std::min(rows, kMaxScreenRows);
    SetUpInput(*record);
    // Only now that the way back is armed.
    record->mouse_reporting = WantsMouseReporting(termname(), HasCapability("kmous"));
    ApplyProgramModes(*record);
    facts->mouse = record->mouse_reporting;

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

void TerminalSuspend(void* host_record) {
    TerminalHostRecord& record = Record(host_record);
    if (record.screen == nullptr || !TerminalCanStop()) return;
    // Every mode off before the stop: ncurses' own here, the program's own in the stop itself.
    endwin();
    TerminalStopProgram();
    // Continued: the next wait takes the terminal back (TakeBackAfterStop).
}

constexpr HostOps kTerminalOps{TerminalErrorLine, TerminalOutputText,  TerminalTakeOver,
                               TerminalPresent,   TerminalWaitEvent,   TerminalEventWaiting,
                               TerminalClock,     TerminalSteadyClock, TerminalEndProgram,
                               TerminalSuspend};

}  // namespace

Host MakeTerminalHost() { return Host{kTerminalOps, new TerminalHostRecord}; }
