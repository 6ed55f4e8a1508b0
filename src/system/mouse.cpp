// Mouse reports to key codes, and the held buttons.
#include "system/mouse.h"

#include <algorithm>

#include "program_state.h"
#include "system/click_tables.h"
#include "system/mouse_wheel.h"

namespace {

MouseState& Mouse(ProgramState& state) { return state.mouse; }

bool IsPressOf(const MouseReport& report, MouseButton button) {
    return report.action == MouseAction::Press && report.button == button;
}

// The key of a hold on an arrow or the track; key::None for none or a drag.
KeyCode RepeatingKey(const MouseState& m) {
    if (m.HoldUp) return key::Up;
    if (m.HoldDown) return key::Down;
    if (m.HoldPageDown) return key::PgDn;
    if (m.HoldPageUp) return key::PgUp;
    return key::None;
}

// Column 0 strictly between the active pane's arrows: where a hold on the track and a drag stay.
bool InTrack(const ProgramState& state, int col, int row) {
    const PaneId p = state.ActivePane;
    return col == 0 && row > state.geo.FirstRow[p] && row < state.geo.LastRow[p];
}

KeyCode StartRepeat(ProgramState& state, bool& flag, KeyCode first_step) {
    MouseState& m = Mouse(state);
    flag = true;
    m.RepeatClock = HostSteadyClock(state.host);
    m.RepeatDue = m.RepeatClock + RepeatDelay;
    return first_step;
}

KeyCode CarryOut(ProgramState& state, const ClickRule& rule, const MouseReport& report) {
    MouseState& m = Mouse(state);
    switch (rule.action) {
        case ClickAction::Nothing:
            return key::None;
        case ClickAction::PostKey:
            return rule.key;
        case ClickAction::StartHoldUp:
            return StartRepeat(state, m.HoldUp, key::Up);
        case ClickAction::StartHoldDown:
            return StartRepeat(state, m.HoldDown, key::Down);
        case ClickAction::StartHoldPageUp:
            return StartRepeat(state, m.HoldPageUp, key::PgUp);
        case ClickAction::StartHoldPageDown:
            return StartRepeat(state, m.HoldPageDown, key::PgDn);
        case ClickAction::StartHoldDrag:
            m.HoldDrag = true;
            return key::None;
        case ClickAction::PlaceOnByte:
            m.ClickedByteCol = ByteColumnOfCell(report.col);
            m.ClickedRow = report.row;
            return key::ByteClicked;
        case ClickAction::KeyBarKey:
        case ClickAction::ShiftedBarKey: {
            const KeyBarField* field = KeyBarFieldAt(report.col);
            if (field == nullptr) return key::None;
            return rule.action == ClickAction::KeyBarKey ? field->key : field->shifted;
        }
    }
    return key::None;
}

// The click function of the top box on the screen; nullptr when it has none, or no box is noted.
BoxClickOf TopBoxClick(const ProgramState& state) {
    const ShownBoxes& boxes = state.boxes;
    return boxes.count == 0 ? nullptr : boxes.box[static_cast<size_t>(boxes.count - 1)].click;
}

KeyCode OnPress(ProgramState& state, const MouseReport& report) {
    MouseState& m = Mouse(state);
    ClearHolds(state);
    m.MouseEventCol = report.col;
    m.MouseEventRow = report.row;
    const bool right = report.button == MouseButton::Right;
    // The shifted bar takes the left button from every box; else the top box answers for
    // itself when it brings a click of its own.
    const BoxClickOf top_click = TopBoxClick(state);
    if (top_click != nullptr && (right || !state.keyboard.ShiftBarShown)) {
        return top_click(state, report.col, report.row, right);
    }
    const ClickTable table = right                          ? ClickTable::Right
                             : state.keyboard.ShiftBarShown ? ClickTable::ShiftedLeft
                                                            : ClickTable::Left;
    const ClickRule* rule = FindClickRule(state, table, report.col, report.row);
    return rule == nullptr ? key::None : CarryOut(state, *rule, report);
}

// The pointer entered another cell with a button held: the holds it ends end; a drag follows.
KeyCode OnPointerMoved(ProgramState& state) {
    MouseState& m = Mouse(state);
    if ((m.HoldUp || m.HoldDown) &&
        (m.PointerCol != m.MouseEventCol || m.PointerRow != m.MouseEventRow)) {
        m.HoldUp = m.HoldDown = false;
    }
    if (m.HoldPageUp || m.HoldPageDown || m.HoldDrag) {
        if (!InTrack(state, m.PointerCol, m.PointerRow)) {
            m.HoldPageUp = m.HoldPageDown = m.HoldDrag = false;
        }
    }
    if (m.HoldDrag && m.PointerRow != state.view.pane[state.ActivePane].ThumbRow) {
        return key::ThumbDragged;
    }
    return key::None;
}

// What every report tells the held buttons; gives the key a move stands for during a drag.
KeyCode FollowButtons(ProgramState& state, const MouseReport& report) {
    MouseState& m = Mouse(state);
    if (report.action == MouseAction::Release && report.button == MouseButton::Left) {
        ClearHolds(state);
        return key::None;
    }
    if (report.action != MouseAction::Motion) return key::None;
    if (report.button == MouseButton::None) {
        ClearHolds(state);  // no button is down, whatever report was missed
        return key::None;
    }
    if (report.col == m.PointerCol && report.row == m.PointerRow) return key::None;
    m.PointerCol = report.col;
    m.PointerRow = report.row;
    return OnPointerMoved(state);
}

}  // namespace

bool AnyHold(const ProgramState& state) {
    const MouseState& m = state.mouse;
    return m.HoldUp || m.HoldDown || m.HoldPageUp || m.HoldPageDown || m.HoldDrag;
}

void ClearHolds(ProgramState& state) {
    MouseState& m = Mouse(state);
    m.HoldUp = m.HoldDown = m.HoldPageUp = m.HoldPageDown = m.HoldDrag = false;
}

KeyCode KeyOfMouseReport(ProgramState& state, const MouseReport& report) {
    if (state.MouseBusy || state.MouseAbsent) {
        DropMouseReport(state, report);
        return key::None;
    }
    if (IsWheelTurn(report)) return KeyOfWheelTurn(state, report);
    if (IsPressOf(report, MouseButton::Left) || IsPressOf(report, MouseButton::Right)) {
        Mouse(state).PointerCol = report.col;
        Mouse(state).PointerRow = report.row;
        return OnPress(state, report);
    }
    const KeyCode drag = FollowButtons(state, report);
    return state.ModalState == Modal::Browsing ? drag : key::None;
}

void DropMouseReport(ProgramState& state, const MouseReport& report) {
    FollowButtons(state, report);
}

int HoldWaitTimeout(ProgramState& state) {
    if (state.ModalState != Modal::Browsing) ClearHolds(state);
    if (RepeatingKey(state.mouse) == key::None) return kWaitForever;
    const int64_t left = state.mouse.RepeatDue - HostSteadyClock(state.host);
    return static_cast<int>(std::clamp<int64_t>(left, 0, RepeatDelay));
}

KeyCode HeldKeyDue(ProgramState& state) {
    if (state.ModalState != Modal::Browsing) ClearHolds(state);
    MouseState& m = Mouse(state);
    const KeyCode step = RepeatingKey(m);
    if (step == key::None) return key::None;
    const int64_t now = HostSteadyClock(state.host);
    if (now < m.RepeatDue) return key::None;
    m.RepeatDue = now + RepeatPause;
    return step;
}
