// Mouse records to mouse reports.
#include "host/win_console_mouse.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr DWORD kButtonMask =
    FROM_LEFT_1ST_BUTTON_PRESSED | RIGHTMOST_BUTTON_PRESSED | FROM_LEFT_2ND_BUTTON_PRESSED;
constexpr int kWheelStep = 120;

struct ButtonBit {
    DWORD bit;
    MouseButton button;
};
// The order in which the changes of one record are told.
constexpr ButtonBit kButtonsByChange[] = {
    {FROM_LEFT_1ST_BUTTON_PRESSED, MouseButton::Left},
    {RIGHTMOST_BUTTON_PRESSED, MouseButton::Right},
    {FROM_LEFT_2ND_BUTTON_PRESSED, MouseButton::Middle},
};
// The button a motion tells when several are held.
constexpr ButtonBit kButtonsByMotion[] = {
    {FROM_LEFT_1ST_BUTTON_PRESSED, MouseButton::Left},
    {FROM_LEFT_2ND_BUTTON_PRESSED, MouseButton::Middle},
    {RIGHTMOST_BUTTON_PRESSED, MouseButton::Right},
};

// Reads only the high word of the button state; each step becomes a separate press, and no release
// follows.
void AppendWheelTurn(DWORD button_state, int col, int row, std::vector<MouseReport>* reports) {
    // The cast to SHORT brings back the sign: a high word of FF88h becomes -120, a turn down.
    const auto turn = static_cast<SHORT>(HIWORD(button_state));
    // Without this a turn of 0 would count as one step down, by the sign test and the minimum of
    // one.
    if (turn == 0) return;
    const MouseButton button = turn > 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
    // A turn of 240 gives 2 steps, 300 also 2 with the rest dropped, and 40 gives 1.
    const int steps = std::max(1, std::abs(static_cast<int>(turn)) / kWheelStep);
    for (int step = 0; step < steps; ++step) {
        reports->push_back(MouseReport{button, MouseAction::Press, col, row});
    }
}

}  // namespace

// Works by comparing the record with the one before, so the same state must be passed for every
// record, in the order they came.
void AppendMouseReports(ConsoleMouseState& state, const MOUSE_EVENT_RECORD& record,
                        std::vector<MouseReport>* reports) {
    const int col = record.dwMousePosition.X;
    const int row = record.dwMousePosition.Y;
    const DWORD flags = record.dwEventFlags;
    // Returns before the state is stored: the held buttons and the cell stay as the last button or
    // move record left them.
    if ((flags & MOUSE_WHEELED) != 0) {
        AppendWheelTurn(record.dwButtonState, col, row, reports);
        return;
    }
    if ((flags & MOUSE_HWHEELED) != 0) return;

    const DWORD buttons = record.dwButtonState & kButtonMask;
    // With left held before (1) and left and right held now (3), changed is 2: right is pressed
    // and nothing is released.
    const DWORD changed = buttons ^ state.buttons;
    // On a double click the buttons held count as pressed even if the state already has them,
    // where the comparison alone would give nothing.
    const DWORD pressed = (flags & DOUBLE_CLICK) != 0 ? buttons : buttons & changed;
    const DWORD released = state.buttons & changed;
    // A released button is not among those held now and a pressed one is, so one button gets at
    // most one report from a record.
    for (const ButtonBit& b : kButtonsByChange) {
        if ((released & b.bit) != 0) {
            reports->push_back(MouseReport{b.button, MouseAction::Release, col, row});
        }
        if ((pressed & b.bit) != 0) {
            reports->push_back(MouseReport{b.button, MouseAction::Press, col, row});
        }
    }
    // The starting cell of -1, -1 makes the first record count as a move.
    const bool moved = col != state.col || row != state.row;
    // A record that presses or releases in a new cell tells only that; its position is already in
    // those reports.
    if (pressed == 0 && released == 0 && moved && buttons != 0) {
        for (const ButtonBit& b : kButtonsByMotion) {
            if ((buttons & b.bit) != 0) {
                reports->push_back(MouseReport{b.button, MouseAction::Motion, col, row});
                break;
            }
        }
    }
    // Stored even when nothing was reported, so a move with no button held still sets the cell
    // that later moves are compared with.
    state.buttons = buttons;
    state.col = col;
    state.row = row;
}
