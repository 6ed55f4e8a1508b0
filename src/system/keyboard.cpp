// Key reading over the host's events.
#include "system/keyboard.h"

#include "program_state.h"
#include "system/mouse.h"

namespace {

// An event that is not a key, passed over: a mouse report still tells the held buttons.
void PassOver(ProgramState& state, const HostEvent& event) {
    if (event.kind == HostEventKind::Mouse) DropMouseReport(state, event.mouse);
}

// Waits for the next event that stands for a key and gives its code; mouse reports are passed
// over (the raw reading of a long command).
KeyCode WaitForKey(ProgramState& state) {
    for (;;) {
        const HostEvent event = HostWaitEvent(state.host, state.screen, kWaitForever);
        KeyCode code = key::None;
        if (KeyOfEvent(event, &code)) return code;
        PassOver(state, event);
    }
}

// Waits for the next key, mouse action or repeated step of a held button.
KeyCode WaitForKeyOrMouse(ProgramState& state) {
    for (;;) {
        const HostEvent event = HostWaitEvent(state.host, state.screen, HoldWaitTimeout(state));
        KeyCode code = key::None;
        if (KeyOfEvent(event, &code)) return code;
        code = event.kind == HostEventKind::Mouse ? KeyOfMouseReport(state, event.mouse)
                                                  : HeldKeyDue(state);
        if (code != key::None) return code;
    }
}

}  // namespace

bool KeyOfEvent(const HostEvent& event, KeyCode* code) {
    switch (event.kind) {
        case HostEventKind::Key:
            *code = event.key;
            return true;
        case HostEventKind::Resize:
            *code = key::Resize;
            return true;
        case HostEventKind::Mouse:
        case HostEventKind::Timeout:
            return false;
    }
    return false;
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
        PassOver(state, HostWaitEvent(state.host, state.screen, 0));  // not a key: dropped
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
