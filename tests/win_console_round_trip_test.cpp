// The console host on a real console (wine's, in a terminal): records written into the input
// come out as events, the presented screen reads back cell by cell, and the console comes back
// as it was. Skipped where there is no console to open.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/host.h"
#include "host/win_console_give_back.h"
#include "host/win_console_host.h"

namespace {

// Runs the console host against a real console and watches it from outside, through handles the
// fixture opens for itself. SetUp notes the input mode and the cursor and leaves a known text in
// the user's buffer before the host takes over, because the last test compares all three after the
// give-back. Input goes the long way, from records written to the console to the events of
// HostWaitEvent. The same call also presents the screen it is given, so a test draws, waits once
// and reads the cells back.
INPUT_RECORD KeyRecord(bool down, WORD virtual_key, wchar_t character, DWORD state) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

// CONOUT$ names the screen buffer that is active at the moment of the call. Opened before the
// take-over it is the user's, opened during it the host's, so when a test calls this decides what
// it sees.
HANDLE OpenConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

constexpr int kBound = 500;  // centiseconds: only so that a broken host fails instead of hanging

// Each test gets its own take-over and give-back. The members start out as "nothing opened,
// nothing taken", so TearDown can run after a SetUp that stopped at any point.
class ConsoleRoundTripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        input_ = OpenConsole(L"CONIN$");
        user_buffer_ = OpenConsole(L"CONOUT$");
        if (input_ == INVALID_HANDLE_VALUE || user_buffer_ == INVALID_HANDLE_VALUE) {
            // wine cannot open a console about once in seventy starts: one more try.
            CloseOpened();
            // Both are opened again even if only one failed, as CloseOpened has just closed the
            // other.
            input_ = OpenConsole(L"CONIN$");
            user_buffer_ = OpenConsole(L"CONOUT$");
        }
        if (input_ == INVALID_HANDLE_VALUE || user_buffer_ == INVALID_HANDLE_VALUE) {
            // The skip leaves SetUp here with taken_ still false, so TearDown does not give back a
            // console that was never taken.
            GTEST_SKIP() << "no console (error " << GetLastError() << ")";
        }
        // Has to come before the take-over, which changes the input mode.
        ASSERT_TRUE(GetConsoleMode(input_, &mode_before_));
        ASSERT_TRUE(GetConsoleCursorInfo(user_buffer_, &cursor_before_));
        DWORD written = 0;
        ASSERT_TRUE(
            WriteConsoleOutputCharacterW(user_buffer_, L"user's text", 11, COORD{0, 0}, &written));
        host_ = MakeConsoleHost();
        std::string why;
        bool taken = HostTakeOver(host_, &facts_, &why);
        // Only an invalid handle earns a second try; any other error fails the test at once with
        // the host's reason.
        if (!taken && ConsoleHostOpenError(host_) == ERROR_INVALID_HANDLE) {
            taken = HostTakeOver(host_, &facts_, &why);
        }
        ASSERT_TRUE(taken) << why;
        // Reached only when the take-over succeeded, since the assertion above leaves SetUp
        // otherwise.
        taken_ = true;
    }

    void TearDown() override {
        // The host gives the console back while the fixture's own handles are still open; they are
        // closed afterwards.
        if (taken_) ConsoleHostGiveBack(host_);
        CloseOpened();
    }

    void CloseOpened() {
        if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
        if (user_buffer_ != INVALID_HANDLE_VALUE) CloseHandle(user_buffer_);
        // Resetting the handles makes a second call harmless: SetUp may already have closed them
        // before TearDown comes here.
        input_ = user_buffer_ = INVALID_HANDLE_VALUE;
    }

    // A failed assertion leaves only this function, not the calling test, which goes on and then
    // misses the events.
    void Inject(const std::vector<INPUT_RECORD>& records) {
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()),
                                       &written));
        ASSERT_EQ(written, records.size());
    }

    // The events up to the first timeout.
    std::vector<HostEvent> EventsUntilQuiet(const TextScreen& screen) {
        std::vector<HostEvent> events;
        // Only the first wait may last up to kBound, five seconds, for the records to arrive. The
        // later ones have a bound of 0 and take just what is there, so the end of the events costs
        // no time.
        for (HostEvent event = HostWaitEvent(host_, screen, kBound);
             event.kind != HostEventKind::Timeout; event = HostWaitEvent(host_, screen, 0)) {
            events.push_back(event);
        }
        return events;
    }

    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE user_buffer_ = INVALID_HANDLE_VALUE;
    DWORD mode_before_ = 0;
    CONSOLE_CURSOR_INFO cursor_before_{};
    Host host_;
    // Filled in by HostTakeOver; the tests make their screens with its number of rows.
    DisplayFacts facts_;
    // Tells TearDown whether a give-back is still owed.
    bool taken_ = false;
};

TEST_F(ConsoleRoundTripTest, InjectedRecordsComeOutAsKeyEvents) {
    const TextScreen screen = MakeTextScreen(facts_.rows);
    // Written in one call so that the Shift pair can be read together with its A. The seven
    // records make four keys: the F4 release and the two Shift records add none, and Esc comes
    // without a character, as wine's terminal console sends it.
    Inject({KeyRecord(true, VK_F4, 0, 0), KeyRecord(false, VK_F4, 0, 0),
            KeyRecord(true, VK_SHIFT, 0, SHIFT_PRESSED), KeyRecord(true, 'A', L'A', SHIFT_PRESSED),
            KeyRecord(false, VK_SHIFT, 0, 0), KeyRecord(true, VK_ESCAPE, 0, 0),
            KeyRecord(true, 0xDE, L'\u00E4', 0)});
    std::vector<KeyCode> keys;
    std::vector<HostEvent> events = EventsUntilQuiet(screen);
    for (const HostEvent& event : events) {
        // Shift changes may stand between the keys, so only key events are collected.
        if (event.kind == HostEventKind::Key) keys.push_back(event.key);
        // The Shift pair read with its key shows no shifted bar.
        EXPECT_NE(event.shift, ShiftState::Down);
    }
    EXPECT_EQ(keys, (std::vector<KeyCode>{key::F4, 'A', key::Esc, 0x84}));
}

TEST_F(ConsoleRoundTripTest, CtrlCIsAKeyAndCtrlBreakIsIgnored) {
    const TextScreen screen = MakeTextScreen(facts_.rows);
    // The notices as the console's own thread would hand them over.
    EXPECT_TRUE(ConsoleNoticeHandler(CTRL_C_EVENT));
    EXPECT_TRUE(ConsoleNoticeHandler(CTRL_BREAK_EVENT));
    EXPECT_FALSE(ConsoleNoticeHandler(0xFF));
    std::vector<KeyCode> keys;
    for (const HostEvent& event : EventsUntilQuiet(screen)) {
        if (event.kind == HostEventKind::Key) keys.push_back(event.key);
    }
    // Ctrl-C was kept until the next wait and comes out as key 3; Ctrl-Break was answered but left
    // no key.
    EXPECT_EQ(keys, std::vector<KeyCode>{3});
}

// Closing the window ends the program with 129, as a hang-up ends it on a terminal.
TEST_F(ConsoleRoundTripTest, ClosingTheWindowEndsWith129) {
    // EXPECT_EXIT runs the handler in a child process, so the exit does not end the test program
    // itself.
    EXPECT_EXIT(ConsoleNoticeHandler(CTRL_CLOSE_EVENT), ::testing::ExitedWithCode(129), "");
}

TEST_F(ConsoleRoundTripTest, PresentedCellsAndCursorReadBack) {
    TextScreen screen = MakeTextScreen(facts_.rows);
    // Every byte as a character; every attribute on the rows below.
    for (int i = 0; i < 256; ++i) {
        // At 80 columns the 256 values fill three rows and 16 cells of a fourth: value 255 lands
        // in column 15 of row 3. The attributes start at row 5 and end in row 8, clear of the
        // characters above and of the cursor's row 9.
        PutCell(screen, i % kScreenCols, i / kScreenCols, static_cast<uint8_t>(i), 0x1F);
        PutCell(screen, i % kScreenCols, 5 + i / kScreenCols, 'x', static_cast<uint8_t>(i));
    }
    screen.cursor_shape = CursorShape::Block;
    screen.cursor_col = 12;
    screen.cursor_row = 9;
    // A bound of 0 presents the screen and returns without waiting for input.
    HostWaitEvent(host_, screen, 0);

    // Opened only now, so that it is the host's buffer; user_buffer_ still refers to the user's.
    const HANDLE active = OpenConsole(L"CONOUT$");
    ASSERT_NE(active, INVALID_HANDLE_VALUE);
    std::vector<CHAR_INFO> cells(static_cast<size_t>(screen.rows) * kScreenCols);
    // The region's edges are inclusive, hence the - 1, while the size passed below is a plain
    // count of cells.
    SMALL_RECT region{0, 0, kScreenCols - 1, static_cast<SHORT>(screen.rows - 1)};
    ASSERT_TRUE(ReadConsoleOutputW(active, cells.data(),
                                   COORD{kScreenCols, static_cast<SHORT>(screen.rows)}, COORD{0, 0},
                                   &region));
    int wrong = 0;
    for (int row = 0; row < screen.rows; ++row) {
        for (int col = 0; col < kScreenCols; ++col) {
            const CHAR_INFO& cell = cells[static_cast<size_t>(row) * kScreenCols + col];
            const Cell want = CellAt(screen, col, row);
            if (static_cast<char32_t>(cell.Char.UnicodeChar) != Cp437Glyph(want.ch) ||
                cell.Attributes != want.attr) {
                // Every wrong cell is counted but only the first five are named, as a broken
                // screen would otherwise print thousands of lines.
                if (++wrong <= 5) ADD_FAILURE() << "cell " << col << "," << row;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    CONSOLE_CURSOR_INFO cursor{};
    ASSERT_TRUE(GetConsoleCursorInfo(active, &cursor));
    EXPECT_TRUE(cursor.bVisible);
    // The size is the filled part of the cell in percent, so 100 is the full block.
    EXPECT_EQ(cursor.dwSize, 100u);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(active, &info));
    EXPECT_EQ(info.dwCursorPosition.X, 12);
    EXPECT_EQ(info.dwCursorPosition.Y, 9);
    // The buffer is the window: no rows to scroll.
    EXPECT_EQ(info.dwSize.Y, info.srWindow.Bottom - info.srWindow.Top + 1);

    screen.cursor_shape = CursorShape::Hidden;
    // No cell has changed since the last call; a new cursor shape alone must still reach the
    // console.
    HostWaitEvent(host_, screen, 0);
    ASSERT_TRUE(GetConsoleCursorInfo(active, &cursor));
    EXPECT_FALSE(cursor.bVisible);
    CloseHandle(active);
}

TEST_F(ConsoleRoundTripTest, GivingBackRestoresTheUsersBufferAndModes) {
    TextScreen screen = MakeTextScreen(facts_.rows);
    ConsoleWriteAt(screen, 0, 0, "the program's text");
    HostWaitEvent(host_, screen, 0);
    DWORD mode = 0;
    ASSERT_TRUE(GetConsoleMode(input_, &mode));
    // Only these three bits are looked at, so the host is free to set others.
    EXPECT_EQ(
        mode & (ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT),
        static_cast<DWORD>(ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT));

    ConsoleHostGiveBack(host_);
    // The test has given the console back itself, so TearDown must not do it again.
    taken_ = false;
    ASSERT_TRUE(GetConsoleMode(input_, &mode));
    EXPECT_EQ(mode, mode_before_);
    // Opened after the give-back, this must be the user's buffer again. Both texts were written at
    // (0,0), so reading the user's one there shows that the host drew into a buffer of its own.
    const HANDLE active = OpenConsole(L"CONOUT$");
    ASSERT_NE(active, INVALID_HANDLE_VALUE);
    wchar_t text[11] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(active, text, 11, COORD{0, 0}, &read));
    // The array has no room for a terminating zero, so the string is built from the count read.
    EXPECT_EQ(std::wstring(text, read), L"user's text");
    CONSOLE_CURSOR_INFO cursor{};
    ASSERT_TRUE(GetConsoleCursorInfo(active, &cursor));
    EXPECT_EQ(cursor.dwSize, cursor_before_.dwSize);
    EXPECT_EQ(cursor.bVisible, cursor_before_.bVisible);
    CloseHandle(active);
}

}  // namespace
