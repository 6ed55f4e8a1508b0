// Console input records to host events: mouse records (masking, moves with a button held, the
// wheel, double clicks), repeated keys, the Shift state and the Shift pairs read together, and
// the window's size.
#include "host/win_console_events.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Builds console input records by hand, feeds them in order through AppendEventsOfRecord and
// compares the host events that come out with the expected ones. A mouse record tells only which
// buttons are held now, so the decoder keeps a ConsoleInputState from record to record and finds
// presses and releases against it. EventsOf starts from a fresh state unless a test passes its own
// to carry it over several calls. Two steps lie outside the decoding and are called directly:
// SettleShift reworks a whole batch of events, and ResizeEventOfWindow compares a window's size
// with the one last told.
INPUT_RECORD Mouse(int col, int row, DWORD buttons, DWORD flags = 0, DWORD state = 0) {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwMousePosition =
        COORD{static_cast<SHORT>(col), static_cast<SHORT>(row)};
    record.Event.MouseEvent.dwButtonState = buttons;
    record.Event.MouseEvent.dwEventFlags = flags;
    record.Event.MouseEvent.dwControlKeyState = state;
    return record;
}

// Nothing is derived from the key: a capital letter needs both its character and SHIFT_PRESSED in
// state, and the record of a modifier needs the modifier's own bit as it stands after the key
// moved.
INPUT_RECORD Key(bool down, WORD virtual_key, wchar_t character, DWORD state, WORD repeat = 1) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = repeat;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

// The events of the records, decoded one after the other from a fresh state.
std::deque<HostEvent> EventsOf(const std::vector<INPUT_RECORD>& records,
                               ConsoleInputState* kept = nullptr) {
    ConsoleInputState fresh;
    // With a state passed in, what the records leave behind (buttons, Shift, a due size check)
    // stays with the caller for its next call; otherwise it ends with this one.
    ConsoleInputState& state = kept != nullptr ? *kept : fresh;
    std::deque<HostEvent> events;
    // The order of the records matters, as each is decoded against the state left by the one
    // before it.
    for (const INPUT_RECORD& record : records) AppendEventsOfRecord(state, record, &events);
    return events;
}

// A stray event of another kind fails the test here, but the loop goes on, so the list has one
// entry per event and the comparison of the whole list still runs.
std::vector<MouseReport> ReportsOf(const std::deque<HostEvent>& events) {
    std::vector<MouseReport> reports;
    for (const HostEvent& event : events) {
        EXPECT_EQ(event.kind, HostEventKind::Mouse);
        reports.push_back(event.mouse);
    }
    return reports;
}

// The bits do not follow the places of the buttons: left is 0x01, right is 0x02 and middle is
// 0x04.
constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED;
constexpr DWORD kRight = RIGHTMOST_BUTTON_PRESSED;
constexpr DWORD kMiddle = FROM_LEFT_2ND_BUTTON_PRESSED;
// What wine adds to dwButtonState for a held Shift and Ctrl.
constexpr DWORD kWineShiftBit = 0x10;
// On Windows 0x08 and 0x10 are the third and fourth button from the left, so a decoder that took
// every bit for a button would see presses here.
constexpr DWORD kWineCtrlBit = 0x08;

MouseReport Report(MouseButton button, MouseAction action, int col, int row) {
    return MouseReport{button, action, col, row};
}

// The release record has no button bits at all; which button went up is known only from the state
// kept since the press. Positions count from 0 and pass through unchanged, up to column 79 and row
// 24.
TEST(ConsoleEventsTest, PressMoveAndReleaseOfEachButton) {
    EXPECT_EQ(ReportsOf(EventsOf({Mouse(5, 3, kLeft), Mouse(6, 3, kLeft, MOUSE_MOVED),
                                  Mouse(6, 4, kLeft, MOUSE_MOVED), Mouse(6, 4, 0)})),
              (std::vector<MouseReport>{Report(MouseButton::Left, MouseAction::Press, 5, 3),
                                        Report(MouseButton::Left, MouseAction::Motion, 6, 3),
                                        Report(MouseButton::Left, MouseAction::Motion, 6, 4),
                                        Report(MouseButton::Left, MouseAction::Release, 6, 4)}));
    EXPECT_EQ(ReportsOf(EventsOf({Mouse(0, 0, kRight), Mouse(0, 0, 0)})),
              (std::vector<MouseReport>{Report(MouseButton::Right, MouseAction::Press, 0, 0),
                                        Report(MouseButton::Right, MouseAction::Release, 0, 0)}));
    EXPECT_EQ(
        ReportsOf(EventsOf({Mouse(79, 24, kMiddle), Mouse(79, 24, 0)})),
        (std::vector<MouseReport>{Report(MouseButton::Middle, MouseAction::Press, 79, 24),
                                  Report(MouseButton::Middle, MouseAction::Release, 79, 24)}));
}

TEST(ConsoleEventsTest, MovesWithoutAButtonOrWithinACellGiveNothing) {
    EXPECT_TRUE(EventsOf({Mouse(1, 1, 0, MOUSE_MOVED), Mouse(2, 1, 0, MOUSE_MOVED)}).empty());
    // The move has the cell of the press, (1,1), so although the button is held there is no motion
    // to tell. The last cell therefore belongs to the kept state.
    EXPECT_EQ(ReportsOf(EventsOf({Mouse(1, 1, kLeft), Mouse(1, 1, kLeft, MOUSE_MOVED)})),
              (std::vector<MouseReport>{Report(MouseButton::Left, MouseAction::Press, 1, 1)}));
}

// Traced with the bits: 0x11 presses left at (4,2), 0x19 still has 0x01 and so is a motion to
// (5,2), and 0x10 has lost 0x01 and so is the release, although the state is not zero.
TEST(ConsoleEventsTest, ModifierBitsOfTheButtonStateAreMaskedOff) {
    EXPECT_EQ(ReportsOf(EventsOf({Mouse(4, 2, kLeft | kWineShiftBit, 0, SHIFT_PRESSED),
                                  Mouse(5, 2, kLeft | kWineShiftBit | kWineCtrlBit, MOUSE_MOVED),
                                  Mouse(5, 2, kWineShiftBit)})),
              (std::vector<MouseReport>{Report(MouseButton::Left, MouseAction::Press, 4, 2),
                                        Report(MouseButton::Left, MouseAction::Motion, 5, 2),
                                        Report(MouseButton::Left, MouseAction::Release, 5, 2)}));
    // Shift or Ctrl going down alone moves no button.
    EXPECT_TRUE(EventsOf({Mouse(4, 2, kWineShiftBit), Mouse(4, 2, kWineCtrlBit)}).empty());
}

// One record can give several events, left before right. Both buttons going down give two presses,
// but a move with both held gives a single motion, in the name of the left one. When the state
// falls from both to kRight, only left is released.
TEST(ConsoleEventsTest, SeveralButtonsChangingAtOnce) {
    EXPECT_EQ(
        ReportsOf(EventsOf({Mouse(3, 3, kLeft | kRight), Mouse(4, 3, kLeft | kRight, MOUSE_MOVED),
                            Mouse(4, 3, kRight), Mouse(4, 3, 0)})),
        (std::vector<MouseReport>{Report(MouseButton::Left, MouseAction::Press, 3, 3),
                                  Report(MouseButton::Right, MouseAction::Press, 3, 3),
                                  Report(MouseButton::Left, MouseAction::Motion, 4, 3),
                                  Report(MouseButton::Left, MouseAction::Release, 4, 3),
                                  Report(MouseButton::Right, MouseAction::Release, 4, 3)}));
    // With the left button up, a move tells the middle one before the right one.
    EXPECT_EQ(ReportsOf(EventsOf({Mouse(1, 1, kRight | kMiddle),
                                  Mouse(2, 1, kRight | kMiddle, MOUSE_MOVED)}))
                  .back(),
              Report(MouseButton::Middle, MouseAction::Motion, 2, 1));
}

// In the second case the button bits are the same before and after, so comparing them would give
// nothing; the DOUBLE_CLICK flag by itself has to make the press.
TEST(ConsoleEventsTest, DoubleClickIsASecondPress) {
    EXPECT_EQ(ReportsOf(EventsOf({Mouse(7, 9, kLeft), Mouse(7, 9, 0),
                                  Mouse(7, 9, kLeft, DOUBLE_CLICK), Mouse(7, 9, 0)})),
              (std::vector<MouseReport>{Report(MouseButton::Left, MouseAction::Press, 7, 9),
                                        Report(MouseButton::Left, MouseAction::Release, 7, 9),
                                        Report(MouseButton::Left, MouseAction::Press, 7, 9),
                                        Report(MouseButton::Left, MouseAction::Release, 7, 9)}));
    // Also when the release in between was not seen.
    EXPECT_EQ(ReportsOf(EventsOf({Mouse(7, 9, kLeft), Mouse(7, 9, kLeft, DOUBLE_CLICK)})),
              (std::vector<MouseReport>{Report(MouseButton::Left, MouseAction::Press, 7, 9),
                                        Report(MouseButton::Left, MouseAction::Press, 7, 9)}));
}

TEST(ConsoleEventsTest, WheelTurnsOneStepPer120) {
    struct WheelCase {
        SHORT turn;
        MouseButton button;
        size_t steps;
    };
    // Whole steps are the turn divided by 120: 240 gives 2 and -360 gives 3 downwards. A turn of
    // 30 would divide to 0, yet it must still give one step, in the direction of its sign.
    const WheelCase cases[] = {
        {120, MouseButton::WheelUp, 1}, {-120, MouseButton::WheelDown, 1},
        {240, MouseButton::WheelUp, 2}, {-360, MouseButton::WheelDown, 3},
        {30, MouseButton::WheelUp, 1},  {-30, MouseButton::WheelDown, 1},
    };
    for (const WheelCase& c : cases) {
        // The turn is a signed 16-bit number in the high word: -120 is 0xFF88, which makes the
        // state 0xFF880000. The low word, where the buttons are, stays 0.
        const DWORD state = static_cast<DWORD>(static_cast<WORD>(c.turn)) << 16;
        const std::vector<MouseReport> reports =
            ReportsOf(EventsOf({Mouse(10, 12, state, MOUSE_WHEELED)}));
        // The expected list is one report repeated c.steps times, so a turn of 240 must give two
        // equal presses. The wheel has no releases.
        EXPECT_EQ(reports,
                  std::vector<MouseReport>(c.steps, Report(c.button, MouseAction::Press, 10, 12)))
            << "turn " << c.turn;
    }
    // The sideways wheel gives no event, even for a full step of 120.
    EXPECT_TRUE(EventsOf({Mouse(10, 12, 120u << 16, MOUSE_HWHEELED)}).empty());
    // A turn with a button held neither presses nor releases it.
    EXPECT_EQ(
        ReportsOf(EventsOf({Mouse(1, 1, kLeft), Mouse(1, 1, (120u << 16) | kLeft, MOUSE_WHEELED),
                            Mouse(1, 1, 0)})),
        (std::vector<MouseReport>{Report(MouseButton::Left, MouseAction::Press, 1, 1),
                                  Report(MouseButton::WheelUp, MouseAction::Press, 1, 1),
                                  Report(MouseButton::Left, MouseAction::Release, 1, 1)}));
}

TEST(ConsoleEventsTest, RepeatedKeysAndTheirShiftState) {
    // A repeat count unfolds into that many equal events: 2 for Down and 3 for A make the 5
    // checked below, each with the Shift state of its own record.
    const std::deque<HostEvent> events =
        EventsOf({Key(true, VK_DOWN, 0, 0, 2), Key(true, 'A', L'A', SHIFT_PRESSED, 3)});
    // Must stop the test on failure, as the loops below index up to events[4].
    ASSERT_EQ(events.size(), 5u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].key, key::Down);
        EXPECT_EQ(events[i].shift, ShiftState::Up);
    }
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(events[i].key, 'A');
        EXPECT_EQ(events[i].shift, ShiftState::Down);
    }
    // A count of 0, which no console should send, still counts once.
    EXPECT_EQ(EventsOf({Key(true, 'x', L'x', 0, 0)}).size(), 1u);
}

TEST(ConsoleEventsTest, ShiftAloneGivesShiftChangesAndMouseEventsCarryTheState) {
    // One state runs through all the calls below, so each expectation rests on the steps before it
    // and they cannot be reordered.
    ConsoleInputState state;
    EXPECT_EQ(EventsOf({Key(true, VK_SHIFT, 0, SHIFT_PRESSED)}, &state),
              std::deque<HostEvent>{ShiftEvent(ShiftState::Down)});
    // Held on: its auto-repeat tells nothing new.
    EXPECT_TRUE(EventsOf({Key(true, VK_SHIFT, 0, SHIFT_PRESSED, 1)}, &state).empty());
    // The release of Shift is the one key-up that gives an event; its record has the Shift bit
    // already cleared.
    EXPECT_EQ(EventsOf({Key(false, VK_SHIFT, 0, 0)}, &state),
              std::deque<HostEvent>{ShiftEvent(ShiftState::Up)});
    // Ctrl going down changes nothing of the Shift key.
    EXPECT_TRUE(EventsOf({Key(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED)}, &state).empty());
    // Shift was last told as up, and now a mouse record shows it down. That gives no Shift event
    // of its own: the press carries the new state.
    const std::deque<HostEvent> mouse =
        EventsOf({Mouse(2, 2, FROM_LEFT_1ST_BUTTON_PRESSED, 0, SHIFT_PRESSED)}, &state);
    ASSERT_EQ(mouse.size(), 1u);
    EXPECT_EQ(mouse[0].shift, ShiftState::Down);
    // Mouse records update the kept Shift state just as key records do.
    EXPECT_EQ(state.shift, ShiftState::Down);
}

TEST(ConsoleEventsTest, ShiftPairsReadWithAKeyShowNoShiftedBar) {
    // wine's terminal console wraps a capital letter, and Shift-Tab, in a Shift pair.
    std::deque<HostEvent> events =
        EventsOf({Key(true, VK_SHIFT, 0, SHIFT_PRESSED), Key(true, 'A', L'A', SHIFT_PRESSED),
                  Key(false, 'A', L'A', SHIFT_PRESSED), Key(false, VK_SHIFT, 0, 0),
                  Key(true, VK_SHIFT, 0, SHIFT_PRESSED), Key(true, VK_TAB, L'\t', SHIFT_PRESSED),
                  Key(false, VK_SHIFT, 0, 0)});
    // Works on the batch in place. Both keys lose the Down state they were decoded with, no
    // Shift-down change is left, and of the two releases only the last stays, to tell where Shift
    // ended.
    SettleShift(&events);
    HostEvent capital = KeyEvent('A');
    EXPECT_EQ(events, (std::deque<HostEvent>{capital, KeyEvent(key::ShiftTab),
                                             ShiftEvent(ShiftState::Up)}));
    // Shift held alone, read by itself, keeps its state; so does the last key of a batch.
    std::deque<HostEvent> alone = EventsOf({Key(true, VK_SHIFT, 0, SHIFT_PRESSED)});
    SettleShift(&alone);
    EXPECT_EQ(alone, std::deque<HostEvent>{ShiftEvent(ShiftState::Down)});
    // Here no release follows the key in the batch, so Shift really is held: the key takes over
    // the Down state and the separate Shift event before it goes.
    std::deque<HostEvent> held =
        EventsOf({Key(true, VK_SHIFT, 0, SHIFT_PRESSED), Key(true, VK_F4, 0, SHIFT_PRESSED)});
    SettleShift(&held);
    // KeyEvent does not set the Down state by itself, so the expected event gets it by hand.
    HostEvent shift_f4 = KeyEvent(key::ShiftF4);
    shift_f4.shift = ShiftState::Down;
    EXPECT_EQ(held, std::deque<HostEvent>{shift_f4});
    // An empty batch must be accepted and stay empty.
    std::deque<HostEvent> none;
    SettleShift(&none);
    EXPECT_TRUE(none.empty());
}

TEST(ConsoleEventsTest, WindowSizeRecordsAskForACheckAndOnlyChangesAreTold) {
    ConsoleInputState state;
    INPUT_RECORD size{};
    size.EventType = WINDOW_BUFFER_SIZE_EVENT;
    // The record gives the size of the buffer, here 9001 rows with all its scrollback, not the
    // height of the window. So it yields no event and only marks that the window has to be
    // measured.
    size.Event.WindowBufferSizeEvent.dwSize = COORD{100, 9001};
    EXPECT_TRUE(EventsOf({size}, &state).empty());
    EXPECT_TRUE(state.size_check_due);

    // The edges of the rectangle are inclusive: 8999 - 8970 + 1 is 30 rows and 99 - 0 + 1 is 100
    // columns.
    const ConsoleWindowSize window = WindowSizeOf(SMALL_RECT{0, 8970, 99, 8999});
    EXPECT_EQ(window.rows, 30);
    EXPECT_EQ(window.cols, 100);
    // Besides making the event, the call stores the size as told and clears the due check, which
    // is why the same window gives nullopt right after.
    EXPECT_EQ(ResizeEventOfWindow(state, window), ResizeEvent(30, 100));
    EXPECT_FALSE(state.size_check_due);
    EXPECT_EQ(ResizeEventOfWindow(state, window), std::nullopt);
    // A change in one direction is enough: first the rows alone go from 30 to 19, then the columns
    // alone from 100 to 79.
    EXPECT_EQ(ResizeEventOfWindow(state, ConsoleWindowSize{19, 100}), ResizeEvent(19, 100));
    EXPECT_EQ(ResizeEventOfWindow(state, ConsoleWindowSize{19, 79}), ResizeEvent(19, 79));

    // Focus records are read but tell the program nothing.
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    EXPECT_TRUE(EventsOf({focus}).empty());
}

}  // namespace
