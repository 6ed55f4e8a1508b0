// The Windows console's input records as host events, and the size of its window.
//
// AppendEventsOfRecord turns one INPUT_RECORD into the events it stands for: a key record into
// its key code's Key events (wRepeatCount of them, see win_console_keys.h), a mouse record into
// Mouse events (win_console_mouse.h); a focus or menu record into none. Every event carries the
// Shift state of its record's control keys; a key record that gives no key code (Shift itself,
// another modifier, a key going up) gives a ShiftChange event when the Shift state differs from
// the one the records before told. A window size record gives nothing itself: it sets
// size_check_due, and the host then reads the window (the record tells the buffer's size, not
// the window's).
//
// SettleShift is applied to the events read together, before the first of them is handed out:
// only the last event keeps its Shift state, and a ShiftChange that is not the last is dropped.
// A console wraps a shifted key in a Shift down and a Shift up (wine's terminal console does so
// for every capital letter); read together, the pair never shows the shifted key bar, while a
// Shift held alone, read by itself, still does.
//
// ResizeEventOfWindow compares the window's size with the size last told and gives a Resize
// event when it differs.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>

#include "host/host_event.h"
#include "host/win_console_mouse.h"

struct ConsoleInputState {
    ConsoleMouseState mouse;
    ShiftState shift = ShiftState::Unknown;  // what the records so far told of the Shift key
    bool size_check_due = false;             // a window size record came
    int rows = 0;                            // the window's size last told (0: none yet)
    int cols = 0;
};

void AppendEventsOfRecord(ConsoleInputState& state, const INPUT_RECORD& record,
                          std::deque<HostEvent>* events);
void SettleShift(std::deque<HostEvent>* events);

// The window's rows and columns from its rectangle in the buffer.
struct ConsoleWindowSize {
    int rows = 0;
    int cols = 0;
};
ConsoleWindowSize WindowSizeOf(const SMALL_RECT& window);
// A Resize event when the size differs from the one last told (which it then becomes).
std::optional<HostEvent> ResizeEventOfWindow(ConsoleInputState& state, ConsoleWindowSize size);
