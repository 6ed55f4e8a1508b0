// Keyboard input: every key reaches the program as a KeyCode through ReadKeyCode.
//
// The host hands over events; this module is the one place that turns them into key codes. A
// key is its code; a size change is key::Resize, which the main loop and every box loop take as
// "go on waiting": the host has already noted that it must repaint the whole terminal, and does
// so when it next presents. A mouse report becomes the key code the box that is open gives it
// (mouse.h), or none; while a button is held on the scroll column, the waits have a timeout so
// that the repeated steps come on time.
//
// ReadKeyCode waits (the host blocks; no processor time is used) and gives the next code; a
// mouse report that stands for no key gives none, the reader goes on waiting. Long commands poll with KeyAvailable (true when a key waits; it stays
// waiting) and read with ReadKeyRaw, which gives the character, or 0 for an extended key whose
// scan code the next call gives (kept in PendingScan). Both look at events, not bytes: a mouse
// report (which a terminal sends beginning with Esc) is never a key to them; they, and
// DropWaitingKeys, pass reports over, telling the held buttons only of releases and moves.
#pragma once

#include <cstdint>

#include "host/host_event.h"
#include "host/key_codes.h"

struct ProgramState;

struct KeyboardState {
    uint8_t PendingScan = 0;
    bool ShiftBarShown = false;
};

// The key code a key or size-change event stands for; false for any other event (a mouse
// report, a timeout).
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
