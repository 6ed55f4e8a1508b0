// Keyboard input: every key reaches the program as a KeyCode through ReadKeyCode.
//
// ReadKeyCode waits (the host blocks; no processor time is used) and gives the next code.
// Long commands poll with KeyAvailable (true when a key waits; it stays waiting) and read with
// ReadKeyRaw, which gives the character, or 0 for an extended key whose scan code the next call
// gives (kept in PendingScan).
#pragma once

#include <cstdint>

#include "host/key_codes.h"

struct ProgramState;

struct KeyboardState {
    uint8_t PendingScan = 0;
    bool ShiftBarShown = false;
};

KeyCode ReadKeyCode(ProgramState& state);
bool KeyAvailable(ProgramState& state);
uint8_t ReadKeyRaw(ProgramState& state);
// Drops every waiting key and any half-read extended key.
void DropWaitingKeys(ProgramState& state);
// For a long run polling between steps: reads every waiting keystroke and gives true at an Esc.
// Every other key is dropped, an extended key whole, so that its scan code is never taken for a
// character.
bool EscTyped(ProgramState& state);
