// Key reading over the host's events.
#include "system/keyboard.h"

#include <algorithm>

#include "program_state.h"
#include "system/mouse.h"
#include "system/screen_services.h"

namespace {

void NoteResize(ProgramState& state, const HostEvent& event) {
    KeyboardState& k = state.keyboard;
    k.ResizePending = true;
    k.TerminalRows = event.rows;
    k.TerminalCols = event.cols;
}

// An event that is not a key, passed over: a mouse report still tells the held buttons, a size
// change is kept for later.
void PassOver(ProgramState& state, const HostEvent& event) {
    if (event.kind == HostEventKind::Mouse) DropMouseReport(state, event.mouse);
    if (event.kind == HostEventKind::Resize) NoteResize(state, event);
}

// The key bar follows a Shift key held alone; an unknown state changes nothing.
void FollowShift(ProgramState& state, ShiftState shift) {
    KeyboardState& k = state.keyboard;
    const bool browsing = state.ModalState == Modal::Browsing;
    if (shift == ShiftState::Down && !k.ShiftBarShown && browsing) {
        k.ShiftBarShown = true;
        ShowKeyBar(state, KeyBar::Shifted);
    } else if (shift == ShiftState::Up && k.ShiftBarShown) {
        if (browsing) ShowKeyBar(state, KeyBar::Normal);
        k.ShiftBarShown = false;
    }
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

// Shows the notice until the terminal is large enough again. Keys are dropped meanwhile (Ctrl-Z
// still suspends), mouse reports passed over.
void WaitForRoom(ProgramState& state) {
    while (TerminalTooSmall(state.keyboard)) {
        const HostEvent event = HostWaitEvent(state.host, TooSmallScreen(state), kWaitForever);
        if (event.kind == HostEventKind::Key && event.key == key::CtrlZ) HostSuspend(state.host);
        PassOver(state, event);
    }
    state.keyboard.ResizePending = false;
}

// A layout that does not fit the terminal's rows, while no box is open to answer for it.
bool BrowsingLayoutStale(const ProgramState& state) {
    return state.ModalState == Modal::Browsing && state.keyboard.TerminalRows != 0 &&
           LayoutRowsWanted(state) != state.geo.ScreenRows;
}

// Waits for the next event that stands for a key and gives its code; other events are passed
// over (the raw reading of a long command).
KeyCode WaitForKey(ProgramState& state) {
    for (;;) {
        const HostEvent event = HostWaitEvent(state.host, state.screen, kWaitForever);
        KeyCode code = key::None;
        if (KeyOfEvent(event, &code)) return code;
        PassOver(state, event);
    }
}

// Waits for the next key, mouse action, repeated step of a held button or size change.
KeyCode WaitForKeyOrMouse(ProgramState& state) {
    KeyboardState& k = state.keyboard;
    for (;;) {
        if (k.ResizePending || BrowsingLayoutStale(state)) {
            k.ResizePending = false;
            WaitForRoom(state);
            return key::Resize;
        }
        const HostEvent event = HostWaitEvent(state.host, state.screen, HoldWaitTimeout(state));
        FollowShift(state, event.shift);
        KeyCode code = key::None;
        if (event.kind == HostEventKind::Resize) {
            NoteResize(state, event);
        } else if (event.kind == HostEventKind::Key && event.key == key::CtrlZ) {
            HostSuspend(state.host);
        } else if (KeyOfEvent(event, &code)) {
            return code;
        } else {
            code = event.kind == HostEventKind::Mouse ? KeyOfMouseReport(state, event.mouse)
                                                      : HeldKeyDue(state);
            if (code != key::None) return code;
        }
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
    if (state.keyboard.PendingScan != 0) {
        const KeyCode code = static_cast<KeyCode>(256 + state.keyboard.PendingScan);
        state.keyboard.PendingScan = 0;
        return code;
    }
    return WaitForKeyOrMouse(state);
}

bool KeyAvailable(ProgramState& state) {
    if (state.keyboard.PendingScan != 0) return true;
    HostEvent waiting;
    while (HostEventWaiting(state.host, state.screen, &waiting)) {
        KeyCode code = key::None;
        if (KeyOfEvent(waiting, &code)) return true;
        PassOver(state, HostWaitEvent(state.host, state.screen, 0));  // not a key: out of the way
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

bool EscTyped(ProgramState& state) {
    while (KeyAvailable(state)) {
        const uint8_t ch = ReadKeyRaw(state);
        if (ch == 0 && state.keyboard.PendingScan != 0) {
            ReadKeyRaw(state);
        } else if (ch == key::Esc) {
            return true;
        }
    }
    return false;
}

void DropWaitingKeys(ProgramState& state) {
    while (HostEventWaiting(state.host, state.screen, nullptr)) {
        PassOver(state, HostWaitEvent(state.host, state.screen, 0));
    }
    state.keyboard.PendingScan = 0;
}
