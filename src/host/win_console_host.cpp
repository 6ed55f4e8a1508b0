// The console host over the Windows console API.
#include "host/win_console_host.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "host/utf16_text.h"
#include "host/win_console_events.h"
#include "host/win_console_give_back.h"
#include "host/win_console_screen.h"

namespace {

constexpr int kMinColumns = 80;
constexpr int kMinRows = 20;
// The longest single wait on the input handle; a resize that sends no record is noticed after a
// wait of this length runs out.
constexpr DWORD kSizeCheckMs = 250;
constexpr int64_t kPollPresentIntervalMs = 100;
constexpr DWORD kRecordsPerRead = 64;
constexpr WORD kBlankAttr = 0x07;
constexpr KeyCode kCtrlC = 3;

constexpr const char* kNotATerminal = "zrv: standard input and output must be a terminal";
constexpr const char* kTooSmall = "zrv: the terminal must be at least 80 columns by 20 rows";

// ENABLE_EXTENDED_FLAGS without the quick edit flag switches quick edit off; left on, the console
// would take mouse drags for selecting text. Line input and echo are absent too, so keys arrive
// one by one.
constexpr DWORD kInputMode =
    ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;

// The state behind the void* that the host operations receive. Reading fills input_state and
// ready, presenting keeps shown and its flags, and taken decides whether the buffer may be drawn
// on.
struct ConsoleHostRecord {
    bool taken = false;
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE buffer = INVALID_HANDLE_VALUE;  // the host's own, active while taken
    DWORD open_error = 0;

    ConsoleInputState input_state;  // its rows and cols: the window's size as last told
    std::deque<HostEvent> ready;    // decoded, not yet handed out

    TextScreen shown;  // what the buffer shows, as of the last present
    bool repaint_all = true;
    bool cursor_known = false;  // the console's cursor is shown.cursor_shape, at its place
    int64_t last_present_ms = 0;
};

ConsoleHostRecord& Record(void* record) { return *static_cast<ConsoleHostRecord*>(record); }

// Milliseconds since the system started; setting the time of day does not move it, so deadlines
// can rest on it.
int64_t SteadyMs() { return static_cast<int64_t>(GetTickCount64()); }

// Text on a standard handle: UTF-16 to a console, the bytes themselves elsewhere.
bool WriteStandard(DWORD which, std::string_view text) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    // Succeeds only for a console handle, which is how a file or pipe is told apart.
    if (GetConsoleMode(handle, &mode)) {
        const std::u16string wide = Utf16OfUtf8(text);
        DWORD written = 0;
        // Counted in UTF-16 units, not in bytes of the original text; a partial write is reported
        // as failure.
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) &&
               written == wide.size();
    }
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

void ConsoleErrorLine(void*, std::string_view line) {
    std::string text(line);
    text += "\r\n";
    WriteStandard(STD_ERROR_HANDLE, text);
}

bool ConsoleOutputText(void*, std::string_view text) {
    std::string lines;
    for (char c : text) {
        // A line feed becomes CR LF whether the text goes to a console, a file or a pipe.
        if (c == '\n') lines.push_back('\r');
        lines.push_back(c);
    }
    return WriteStandard(STD_OUTPUT_HANDLE, lines);
}

HANDLE OpenConsoleFile(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// Blanks every cell of the buffer (the columns and rows the screen does not cover).
void ClearBuffer(HANDLE buffer, ConsoleWindowSize size) {
    // The fill runs on from row to row, so one count covers the whole buffer, provided it is as
    // wide as the window: 25 rows of 80 are 2000 cells.
    const DWORD cells = static_cast<DWORD>(size.rows) * static_cast<DWORD>(size.cols);
    DWORD done = 0;
    FillConsoleOutputCharacterW(buffer, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(buffer, kBlankAttr, cells, COORD{0, 0}, &done);
}

// Makes the buffer exactly the window's size: the window first moved to the buffer's top left
// (shrunk when it is larger than the new size allows), then the buffer cut or grown to it.
void FitBufferToWindow(HANDLE buffer, ConsoleWindowSize size) {
    // The rectangle's edges are inclusive: 80 columns by 25 rows is 0, 0, 79, 24.
    const SMALL_RECT window{0, 0, static_cast<SHORT>(size.cols - 1),
                            static_cast<SHORT>(size.rows - 1)};
    const COORD buffer_size{static_cast<SHORT>(size.cols), static_cast<SHORT>(size.rows)};
    // Either order can fail depending on whether the size grows or shrinks; both are tried.
    if (!SetConsoleScreenBufferSize(buffer, buffer_size)) {
        SetConsoleWindowInfo(buffer, TRUE, &window);
        SetConsoleScreenBufferSize(buffer, buffer_size);
    }
    // Needed after growing as well: the larger buffer leaves the window at its old size until this
    // widens it.
    SetConsoleWindowInfo(buffer, TRUE, &window);
}

bool WindowSizeOfBuffer(HANDLE buffer, ConsoleWindowSize* size) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return false;
    *size = WindowSizeOf(info.srWindow);
    return true;
}

void PresentOn(ConsoleHostRecord& record, const TextScreen& screen) {
    // Once the console is given back the buffer's handle is closed, so nothing may be drawn after
    // taken is cleared.
    if (!record.taken) return;
    const ConsoleWindowSize window{record.input_state.rows, record.input_state.cols};
    if (record.repaint_all) ClearBuffer(record.buffer, window);
    // Without an earlier screen to compare with, the rows are all treated as changed, which a
    // freshly blanked buffer needs.
    const TextScreen* shown = record.repaint_all ? nullptr : &record.shown;
    for (const ConsoleRowRun& run : ChangedRowRuns(screen, shown, window.rows)) {
        const std::vector<CHAR_INFO> cells = RunCells(screen, run);
        // Inclusive again: a run of 2 rows from row 3 covers rows 3 to 4.
        SMALL_RECT region{0, static_cast<SHORT>(run.first_row), kScreenCols - 1,
                          static_cast<SHORT>(run.first_row + run.rows - 1)};
        WriteConsoleOutputW(record.buffer, cells.data(),
                            COORD{kScreenCols, static_cast<SHORT>(run.rows)}, COORD{0, 0}, &region);
    }
    if (!record.cursor_known || screen.cursor_shape != record.shown.cursor_shape) {
        const CONSOLE_CURSOR_INFO cursor = CursorInfoOf(screen.cursor_shape);
        SetConsoleCursorInfo(record.buffer, &cursor);
    }
    if (screen.cursor_shape != CursorShape::Hidden &&
        (!record.cursor_known || screen.cursor_col != record.shown.cursor_col ||
         screen.cursor_row != record.shown.cursor_row)) {
        // The screen may be taller than the window just after a shrink: row 24 in a window of 20
        // rows is placed on row 19.
        const COORD place{static_cast<SHORT>(std::clamp(screen.cursor_col, 0, kScreenCols - 1)),
                          static_cast<SHORT>(std::clamp(screen.cursor_row, 0, window.rows - 1))};
        SetConsoleCursorPosition(record.buffer, place);
    }
    // The next present finds its changed rows against this copy, so it is taken only after the
    // rows are written.
    record.shown = screen;
    record.repaint_all = false;
    record.cursor_known = true;
    record.last_present_ms = SteadyMs();
}

void ConsolePresent(void* record, const TextScreen& screen) { PresentOn(Record(record), screen); }

// Compares the window's size with the last one told; a new size refits the buffer, repaints
// everything and is told as a Resize event.
void CheckWindowSize(ConsoleHostRecord& record) {
    ConsoleWindowSize size;
    // A size that cannot be read leaves everything as it was.
    if (!WindowSizeOfBuffer(record.buffer, &size)) return;
    if (std::optional<HostEvent> resize = ResizeEventOfWindow(record.input_state, size)) {
        FitBufferToWindow(record.buffer, size);
        // ResizeEventOfWindow has already stored the new size, so the next present clears and
        // draws by it; the cells in shown no longer describe the refitted buffer.
        record.repaint_all = true;
        record.ready.push_back(*resize);
    }
}

// Reads and decodes every record that waits; gives false when the console is gone.
bool ReadWaitingRecords(ConsoleHostRecord& record) {
    bool read_any = false;
    for (;;) {
        DWORD waiting = 0;
        // Asked before each read because ReadConsoleInputW blocks when nothing waits, and
        // ConsoleEventWaiting must not block.
        if (!GetNumberOfConsoleInputEvents(record.input, &waiting)) return false;
        if (waiting == 0) break;
        INPUT_RECORD records[kRecordsPerRead];
        DWORD got = 0;
        if (!ReadConsoleInputW(record.input, records, std::min(waiting, kRecordsPerRead), &got)) {
            return false;
        }
        for (DWORD i = 0; i < got; ++i) {
            AppendEventsOfRecord(record.input_state, records[i], &record.ready);
        }
        read_any = read_any || got > 0;
    }
    // Ctrl-C does not come as a key record but as a count kept by the notice handler. The presses
    // are queued behind the keys read in this round, with the last Shift state the records told.
    for (int presses = TakeCtrlCPresses(); presses > 0; --presses) {
        HostEvent ctrl_c = KeyEvent(kCtrlC);
        ctrl_c.shift = record.input_state.shift;
        record.ready.push_back(ctrl_c);
        read_any = true;
    }
    // Done before the Shift states are settled, so that a Resize event added here counts as the
    // last event.
    if (record.input_state.size_check_due) CheckWindowSize(record);
    // Works on the whole queue, including events left from earlier reads, and is skipped when
    // nothing new came in.
    if (read_any) SettleShift(&record.ready);
    return true;
}

// The console goes back before std::exit, which does not restore it by itself.
[[noreturn]] void EndConsoleLost() {
    GiveConsoleBack();
    std::exit(kConsoleClosedExit);
}

// The queue must not be empty: front() on an empty deque is undefined.
HostEvent TakeReady(ConsoleHostRecord& record) {
    const HostEvent event = record.ready.front();
    record.ready.pop_front();
    return event;
}

HostEvent ConsoleWaitEvent(void* host_record, const TextScreen& screen, int timeout_cs) {
    ConsoleHostRecord& record = Record(host_record);
    // timeout_cs is in hundredths of a second: 50 gives a deadline 500 ms ahead. It is fixed once,
    // so records that decode to no event do not lengthen the wait. For kWaitForever the value is
    // not used.
    const int64_t deadline_ms = SteadyMs() + int64_t{10} * timeout_cs;
    for (;;) {
        if (!ReadWaitingRecords(record)) EndConsoleLost();
        // Comes after reading, so a resize just found is repainted at the new size, and before the
        // hand-out, so the caller's screen is on show before it gets the next event.
        PresentOn(record, screen);
        if (!record.ready.empty()) return TakeReady(record);
        DWORD wait_ms = kSizeCheckMs;
        if (timeout_cs != kWaitForever) {
            const int64_t left = std::max<int64_t>(0, deadline_ms - SteadyMs());
            // With 900 ms left the wait is 250 ms, with 120 ms left it is 120 ms; a deadline
            // already past gives 0, which only polls.
            wait_ms = static_cast<DWORD>(std::min<int64_t>(left, kSizeCheckMs));
        }
        // The handle stays signalled while unread records remain, so a record that arrived since
        // the read above ends the wait at once.
        const DWORD woke = WaitForSingleObject(record.input, wait_ms);
        if (woke == WAIT_FAILED) EndConsoleLost();
        if (woke == WAIT_TIMEOUT) {
            CheckWindowSize(record);
            // A resize was found: the loop goes round to repaint the refitted buffer and hand the
            // event out, even if the deadline has passed.
            if (!record.ready.empty()) continue;
            // Tested only after a wait timed out, so even a timeout of 0 reads the input and
            // presents once first.
            if (timeout_cs != kWaitForever && SteadyMs() >= deadline_ms) return TimeoutEvent();
        }
    }
}

bool ConsoleEventWaiting(void* host_record, const TextScreen& screen, HostEvent* waiting) {
    ConsoleHostRecord& record = Record(host_record);
    if (!ReadWaitingRecords(record)) EndConsoleLost();
    // A due full repaint does not wait for the interval; otherwise a long run that polls often
    // would spend its time drawing.
    if (record.repaint_all || SteadyMs() - record.last_present_ms >= kPollPresentIntervalMs) {
        PresentOn(record, screen);
    }
    if (record.ready.empty()) return false;
    // Only a copy: the event stays in the queue, and the next ConsoleWaitEvent takes it or, if
    // more input is read first, its settled form.
    if (waiting != nullptr) *waiting = record.ready.front();
    return true;
}

// Closes what an unfinished take-over opened.
void CloseAll(std::initializer_list<HANDLE> handles) {
    for (HANDLE handle : handles) {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
}

// Until ArmConsoleGiveBack, each failure closes the handles opened so far and leaves the console's
// modes untouched. From then on the give-back record answers for restoring the console and closing
// the host's buffer.
bool ConsoleTakeOver(void* host_record, DisplayFacts* facts, std::string* why) {
    ConsoleHostRecord& record = Record(host_record);
    record.open_error = 0;
    ConsoleFound found;
    found.input = OpenConsoleFile(L"CONIN$");
    if (found.input == INVALID_HANDLE_VALUE) {
        record.open_error = GetLastError();
        *why = kNotATerminal;
        return false;
    }
    found.user_buffer = OpenConsoleFile(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (found.user_buffer == INVALID_HANDLE_VALUE ||
        !GetConsoleScreenBufferInfo(found.user_buffer, &info) ||
        !GetConsoleMode(found.input, &found.input_mode)) {
        // Taken before CloseAll, since closing handles can change the last error.
        record.open_error = GetLastError();
        CloseAll({found.input, found.user_buffer});
        *why = kNotATerminal;
        return false;
    }
    const ConsoleWindowSize size = WindowSizeOf(info.srWindow);
    // Refused with open_error still 0, which tells a small window from a console that could not be
    // opened.
    if (size.cols < kMinColumns || size.rows < kMinRows) {
        CloseAll({found.input, found.user_buffer});
        *why = kTooSmall;
        return false;
    }
    GetConsoleMode(found.user_buffer, &found.output_mode);
    found.input_code_page = GetConsoleCP();
    found.output_code_page = GetConsoleOutputCP();
    GetConsoleCursorInfo(found.user_buffer, &found.cursor);
    found.own_buffer =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (found.own_buffer == INVALID_HANDLE_VALUE) {
        record.open_error = GetLastError();
        CloseAll({found.input, found.user_buffer});
        *why = kNotATerminal;
        return false;
    }
    // Sized while the user's buffer is still the one on show.
    FitBufferToWindow(found.own_buffer, size);
    // The input mode in found was read before anything changed it. Arming comes ahead of the two
    // calls below, so an ending from here on finds a record to restore from.
    ArmConsoleGiveBack(found);
    SetConsoleActiveScreenBuffer(found.own_buffer);
    SetConsoleMode(found.input, kInputMode);

    record.input = found.input;
    record.buffer = found.own_buffer;
    // The starting size is stored without an event, so the first Resize comes only when the window
    // really changes.
    record.input_state.rows = size.rows;
    record.input_state.cols = size.cols;
    record.taken = true;
    // The new buffer holds nothing of shown, which may still be the screen of an earlier
    // take-over.
    record.repaint_all = true;
    record.cursor_known = false;
    // A window of 300 rows is told as 255, while input_state keeps 300, so that ClearBuffer blanks
    // the rows below the screen too.
    facts->rows = std::min(size.rows, kMaxScreenRows);
    facts->monochrome = false;
    facts->mouse = true;
    return true;
}

int64_t ConsoleClock(void*) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Hundredths of a second since midnight: 01:00:00.50 gives 360050. It falls back to 0 at
    // midnight and follows changes of the system time, so it does not suit measuring durations.
    return (static_cast<int64_t>(now.wHour) * 3600 + now.wMinute * 60 + now.wSecond) * 100 +
           now.wMilliseconds / 10;
}

int64_t ConsoleSteadyClock(void*) { return SteadyMs() / 10; }

void ConsoleEndProgram(void* host_record, int code) {
    // Cleared first, so that a present after the give-back stops at its check instead of writing
    // to a closed handle.
    Record(host_record).taken = false;
    GiveConsoleBack();
    std::exit(code);
}

void ConsoleSuspend(void*) {}

// Filled by position: the order here must match the order of the members of HostOps.
constexpr HostOps kConsoleOps{
    ConsoleErrorLine,    ConsoleOutputText, ConsoleTakeOver,    ConsolePresent,    ConsoleWaitEvent,
    ConsoleEventWaiting, ConsoleClock,      ConsoleSteadyClock, ConsoleEndProgram, ConsoleSuspend};

}  // namespace

Host MakeConsoleHost() { return Host{kConsoleOps, new ConsoleHostRecord}; }

// The cast behind Record is unchecked, so the host must be one that MakeConsoleHost made.
uint32_t ConsoleHostOpenError(const Host& host) { return Record(host.record).open_error; }

void ConsoleHostGiveBack(const Host& host) {
    // The same order as in ConsoleEndProgram, without the exit; a later take-over sets taken and
    // arms the give-back again.
    Record(host.record).taken = false;
    GiveConsoleBack();
}
