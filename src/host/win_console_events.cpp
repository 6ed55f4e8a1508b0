// Input records to host events.
#include "host/win_console_events.h"

#include <vector>

#include "host/key_codes.h"
#include "host/win_console_keys.h"

namespace {

void AppendKeyEvents(ConsoleInputState& state, const KEY_EVENT_RECORD& record,
                     std::deque<HostEvent>* events) {
    const ShiftState shift = ShiftStateOf(record.dwControlKeyState);
    const KeyCode code = KeyCodeOfKeyRecord(record);
    if (code == key::None) {
        // Compared with the state before this record, so state.shift may be updated only at the
        // end; a repeated Shift down record then adds nothing.
        if (shift != state.shift) events->push_back(ShiftEvent(shift));
    } else {
        HostEvent event = KeyEvent(code);
        event.shift = shift;
        // A repeat count of 0 still stands for one press.
        const int count = record.wRepeatCount == 0 ? 1 : record.wRepeatCount;
        for (int i = 0; i < count; ++i) events->push_back(event);
    }
    state.shift = shift;
}

void AppendMouseEvents(ConsoleInputState& state, const MOUSE_EVENT_RECORD& record,
                       std::deque<HostEvent>* events) {
    std::vector<MouseReport> reports;
    AppendMouseReports(state.mouse, record, &reports);
    const ShiftState shift = ShiftStateOf(record.dwControlKeyState);
    for (const MouseReport& report : reports) {
        HostEvent event = MouseEvent(report);
        event.shift = shift;
        events->push_back(event);
    }
    // Stored even when the record gave no reports, so the next key record is compared with the
    // Shift state seen here.
    state.shift = shift;
}

}  // namespace

void AppendEventsOfRecord(ConsoleInputState& state, const INPUT_RECORD& record,
                          std::deque<HostEvent>* events) {
    switch (record.EventType) {
        case KEY_EVENT:
            AppendKeyEvents(state, record.Event.KeyEvent, events);
            break;
        case MOUSE_EVENT:
            AppendMouseEvents(state, record.Event.MouseEvent, events);
            break;
        case WINDOW_BUFFER_SIZE_EVENT:
            // Only noted here, as the record has no handle to read the window with;
            // ResizeEventOfWindow clears the flag.
            state.size_check_due = true;
            break;
        default:
            break;
    }
}

void SettleShift(std::deque<HostEvent>* events) {
    // Without this the unsigned size() - 1 below would wrap round.
    if (events->empty()) return;
    std::deque<HostEvent> settled;
    const size_t last = events->size() - 1;
    // For Shift down, 'A', Shift up read together, the first ShiftChange goes, 'A' stays with its
    // Shift state Unknown, and the last ShiftChange is kept as it is.
    for (size_t i = 0; i < last; ++i) {
        HostEvent event = (*events)[i];
        if (event.kind == HostEventKind::ShiftChange) continue;
        event.shift = ShiftState::Unknown;
        settled.push_back(event);
    }
    settled.push_back(events->back());
    *events = std::move(settled);
}

ConsoleWindowSize WindowSizeOf(const SMALL_RECT& window) {
    // Both edges belong to the window: Top 0 and Bottom 24 make 25 rows.
    return ConsoleWindowSize{window.Bottom - window.Top + 1, window.Right - window.Left + 1};
}

std::optional<HostEvent> ResizeEventOfWindow(ConsoleInputState& state, ConsoleWindowSize size) {
    // Cleared before the comparison, so the check counts as done even when the size turns out the
    // same.
    state.size_check_due = false;
    if (size.rows == state.rows && size.cols == state.cols) return std::nullopt;
    state.rows = size.rows;
    state.cols = size.cols;
    return ResizeEvent(size.rows, size.cols);
}
