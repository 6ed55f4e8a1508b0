// Wheel reports to the key code that scrolls a pane.
#include "system/mouse_wheel.h"

#include "program_state.h"

// Tells wheel turns from button presses and turns one into a key code; the pane and direction
// travel beside that code in MouseState, written before it is returned.
bool IsWheelTurn(const MouseReport& report) {
    return report.action == MouseAction::Press &&
           (report.button == MouseButton::WheelUp || report.button == MouseButton::WheelDown);
}

KeyCode KeyOfWheelTurn(ProgramState& state, const MouseReport& report) {
    if (state.ModalState != Modal::Browsing) return key::None;
    for (PaneId p : {kUpperPane, kLowerPane}) {
        if (report.row >= state.geo.TitleRow[p] && report.row <= state.geo.LastRow[p]) {
            state.mouse.WheelPane = p;
            // Any button but WheelDown counts as up here, so the caller tests IsWheelTurn first.
            state.mouse.WheelDown = report.button == MouseButton::WheelDown;
            return key::WheelScrolled;
        }
    }
    return key::None;
}
