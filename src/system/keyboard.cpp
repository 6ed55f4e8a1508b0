// Key reading over the host.
#include "system/keyboard.h"

#include "program_state.h"

KeyCode ReadKeyCode(ProgramState& state) {
    if (state.keyboard.PendingScan != 0) {
        const KeyCode code = static_cast<KeyCode>(256 + state.keyboard.PendingScan);
        state.keyboard.PendingScan = 0;
        return code;
    }
    return state.host.wait_key(state);
}

bool KeyAvailable(ProgramState& state) {
    return state.keyboard.PendingScan != 0 || state.host.key_available(state);
}

uint8_t ReadKeyRaw(ProgramState& state) {
    if (state.keyboard.PendingScan != 0) {
        const uint8_t scan = state.keyboard.PendingScan;
        state.keyboard.PendingScan = 0;
        return scan;
    }
    const KeyCode code = state.host.wait_key(state);
    if (code >= 256) {
        state.keyboard.PendingScan = static_cast<uint8_t>(code - 256);
        return 0;
    }
    return static_cast<uint8_t>(code);
}

void DropWaitingKeys(ProgramState& state) {
    while (state.host.key_available(state)) state.host.wait_key(state);
    state.keyboard.PendingScan = 0;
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
