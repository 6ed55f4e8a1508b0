// Key reading over the host's events.
#include "system/keyboard.h"

#include <algorithm>

#include "program_state.h"

namespace {

void NoteResize(ProgramState& state, const HostEvent& event) {
    KeyboardState& k = state.keyboard;
    k.ResizePending = true;
    k.TerminalRows = event.rows;
    k.TerminalCols = event.cols;
}

bool TerminalTooSmall(const KeyboardState& k) {
    return k.TerminalRows != 0 && (k.TerminalRows < kLeastRows || k.TerminalCols < kLeastColumns);
}

// The whole screen while the window is too small: blank, with the notice centred on the middle
// row of what the terminal shows (the screen has at most 80 columns).
TextScreen TooSmallScreen(const ProgramState& state) {
    const KeyboardState& k = state.keyboard;
    TextScreen screen = MakeTextScreen(std::min(k.TerminalRows, kMaxScreenRows));
    screen.cursor_shape = CursorShape::Hidden;
    const int width = std::clamp(k.TerminalCols, 1, kScreenCols);
    const int length = static_cast<int>(kWindowTooSmall.size());
    screen.text_attr = state.scheme.AttrTitle;
    ConsoleWriteAt(screen, std::max(0, (width - length) / 2), ComputeGeometry(screen.rows).HalfRows,
                   kWindowTooSmall);
    return screen;
}

// Shows the notice until the terminal is large enough again. Keys are dropped meanwhile;
// Ctrl-Z still suspends.
void WaitForRoom(ProgramState& state) {
    while (TerminalTooSmall(state.keyboard)) {
        const HostEvent event = HostWaitEvent(state.host, TooSmallScreen(state), kWaitForever);
        if (event.kind == HostEventKind::Resize) NoteResize(state, event);
        if (event.kind == HostEventKind::Key && event.key == key::CtrlZ) HostSuspend(state.host);
    }
    state.keyboard.ResizePending = false;
}

// A layout that does not fit the terminal's rows, while no box is open to answer for it.
bool BrowsingLayoutStale(const ProgramState& state) {
    return state.ModalState == Modal::Browsing && state.keyboard.TerminalRows != 0 &&
           LayoutRowsWanted(state) != state.geo.ScreenRows;
}

// Waits for the next event that stands for a key and gives its code; size changes are noted on
// the way.
KeyCode WaitForKey(ProgramState& state) {
    for (;;) {
        const HostEvent event = HostWaitEvent(state.host, state.screen, kWaitForever);
        if (event.kind == HostEventKind::Resize) NoteResize(state, event);
        KeyCode code = key::None;
        if (KeyOfEvent(event, &code)) return code;
    }
}

}  // namespace

bool KeyOfEvent(const HostEvent& event, KeyCode* code) {
    if (event.kind != HostEventKind::Key) return false;
    *code = event.key;
    return true;
}

int LayoutRowsWanted(const ProgramState& state) {
    const int rows = state.keyboard.TerminalRows;
    return rows == 0 ? state.geo.ScreenRows : std::min(rows, kMaxScreenRows);
}

KeyCode ReadKeyCode(ProgramState& state) {
    KeyboardState& k = state.keyboard;
    if (k.PendingScan != 0) {
        const KeyCode code = static_cast<KeyCode>(256 + k.PendingScan);
        k.PendingScan = 0;
        return code;
    }
    for (;;) {
        if (k.ResizePending || BrowsingLayoutStale(state)) {
            k.ResizePending = false;
            WaitForRoom(state);
            return key::Resize;
        }
        const HostEvent event = HostWaitEvent(state.host, state.screen, kWaitForever);
        if (event.kind == HostEventKind::Resize) {
            NoteResize(state, event);
        } else if (event.kind == HostEventKind::Key && event.key == key::CtrlZ) {
            HostSuspend(state.host);
        } else if (event.kind == HostEventKind::Key) {
            return event.key;
        }
    }
}

bool KeyAvailable(ProgramState& state) {
    if (state.keyboard.PendingScan != 0) return true;
    HostEvent waiting;
    while (HostEventWaiting(state.host, state.screen, &waiting)) {
        KeyCode code = key::None;
        if (KeyOfEvent(waiting, &code)) return true;
        // Not a key: taken out of the way, a size change kept for later.
        if (waiting.kind == HostEventKind::Resize) NoteResize(state, waiting);
        HostWaitEvent(state.host, state.screen, 0);
    }
    return false;
}

uint8_t ReadKeyRaw(ProgramState& state) {
    if (state.keyboard.PendingScan != 0) {
        const uint8_t scan = state.keyboard.PendingScan;
        state.keyboard.PendingScan = 0;
        return scan;
    }
    const KeyCode code = WaitForKey(state);
    if (code >= 256) {
        state.keyboard.PendingScan = static_cast<uint8_t>(code - 256);
        return 0;
    }
    return static_cast<uint8_t>(code);
}

void DropWaitingKeys(ProgramState& state) {
    HostEvent waiting;
    while (HostEventWaiting(state.host, state.screen, &waiting)) {
        if (waiting.kind == HostEventKind::Resize) NoteResize(state, waiting);
        HostWaitEvent(state.host, state.screen, 0);
    }
    state.keyboard.PendingScan = 0;
}
