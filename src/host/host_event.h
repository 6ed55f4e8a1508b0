// What a host hands the program when it waits: a key, a mouse report, a size change, a change
// of the Shift key alone, or nothing within the time the program gave (a timeout).
//
// Every event carries the Shift key's state where the host knows it (a console that reports the
// key itself); a terminal host cannot tell and says Unknown, which the program takes as no news.
//
// Mouse positions are screen cells counted from 0, as the TextScreen counts them. The keyboard
// module of the program is the one place that turns events into key codes.
#pragma once

#include "host/key_codes.h"

enum class HostEventKind : uint8_t { Key, Mouse, Resize, Timeout, ShiftChange };

enum class ShiftState : uint8_t { Unknown, Up, Down };

enum class MouseButton : uint8_t { None, Left, Middle, Right, WheelUp, WheelDown };

// Press and Release of a button; Motion: the pointer entered another cell (with `button` held,
// or None when no button is held).
enum class MouseAction : uint8_t { Press, Release, Motion };

struct MouseReport {
    MouseButton button = MouseButton::None;
    MouseAction action = MouseAction::Press;
    int col = 0;
    int row = 0;
    bool operator==(const MouseReport&) const = default;
};

// The columns a size change reports when only the rows are given (the screen's own width).
constexpr int kResizeDefaultCols = 80;

struct HostEvent {
    HostEventKind kind = HostEventKind::Timeout;
    KeyCode key = key::None;                 // Key
    MouseReport mouse{};                     // Mouse
    int rows = 0;                            // Resize: the terminal's new number of rows
    int cols = 0;                            // Resize: and of columns
    ShiftState shift = ShiftState::Unknown;  // any kind: a Shift key held or not, if known
    bool operator==(const HostEvent&) const = default;
};

constexpr HostEvent KeyEvent(KeyCode code) {
    return HostEvent{HostEventKind::Key, code, MouseReport{}, 0, 0};
}
constexpr HostEvent MouseEvent(MouseReport report) {
    return HostEvent{HostEventKind::Mouse, key::None, report, 0, 0};
}
constexpr HostEvent ResizeEvent(int rows, int cols = kResizeDefaultCols) {
    return HostEvent{HostEventKind::Resize, key::None, MouseReport{}, rows, cols};
}
constexpr HostEvent TimeoutEvent() { return HostEvent{}; }
// A Shift key went down or up, with no other key.
constexpr HostEvent ShiftEvent(ShiftState shift) {
    return HostEvent{HostEventKind::ShiftChange, key::None, MouseReport{}, 0, 0, shift};
}
