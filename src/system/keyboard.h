// Keyboard input: every key reaches the program as a KeyCode through ReadKeyCode.
//
// The host hands over events; this module is the one place that turns them into key codes. A
// key is its code; a size change is key::Resize, which the main loop and every box loop take as
// "go on waiting": the host has already noted that it must repaint the whole terminal, and does
// so when it next presents. A mouse report is dropped here, whatever box is open.
//
// ReadKeyCode waits (the host blocks; no processor time is used) and gives the next code.
// Long commands poll with KeyAvailable (true when a key waits; it stays waiting) and read with
// ReadKeyRaw, which gives the character, or 0 for an extended key whose scan code the next call
// gives (kept in PendingScan).
#pragma once

#include <cstdint>

#include "host/host_event.h"
#include "host/key_codes.h"

struct ProgramState;

struct KeyboardState {
    uint8_t PendingScan = 0;
    bool ShiftBarShown = false;
};

// The key code an event stands for; false for one the program does not act on (a mouse report,
// a timeout).
bool KeyOfEvent(const HostEvent& event, KeyCode* code);

KeyCode ReadKeyCode(ProgramState& state);
bool KeyAvailable(ProgramState& state);
uint8_t ReadKeyRaw(ProgramState& state);
// For a long command between two steps of its work: looks at every waiting keystroke and gives
// true at an Esc. Every other key is dropped, an extended key whole, so that its scan code is
// never taken for a character.
bool EscTyped(ProgramState& state);
// Drops every waiting event and any half-read extended key.
void DropWaitingKeys(ProgramState& state);
