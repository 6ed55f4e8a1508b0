// Keyboard input: every key reaches the program as a KeyCode through ReadKeyCode.
//
// The host hands over events; this module is the one place that turns them into key codes. A
// key is its code. A mouse report becomes the key code the box that is open gives it (mouse.h),
// or none; while a button is held on the scroll column, the waits have a timeout so that the
// repeated steps come on time.
//
// ReadKeyCode waits (the host blocks; no processor time is used) and gives the next code; a
// mouse report that stands for no key gives none, the reader goes on waiting. Two keys never
// reach its callers:
//  - Ctrl-Z (1Ah) suspends the program through the host (the shell gets its screen back) and
//    the wait goes on once the shell continues it; so 1Ah cannot be typed into a field.
//  - A size change is kept (ResizePending, with the terminal's rows and columns) and handed out
//    as key::Resize before any other key. The main loop and every box loop answer it with
//    RedrawForResize (system/box_scaffold.h), which lays the screen out for the new size. While
//    the terminal is smaller than 80 x 20 the wait shows only the line "Make the window at least
//    80 x 20", centred on the middle row in AttrTitle, and gives key::Resize once the size is
//    enough again; keys and mouse reports meanwhile are dropped (Ctrl-Z still suspends). While
//    browsing, a layout that does not fit the terminal's rows (a box ignored the key) also gives
//    key::Resize.
//
// While ReadKeyCode waits it follows the Shift key, where the host reports it (a console does, a
// terminal cannot): a Shift key down while browsing shows the shifted key bar (ShiftBarShown);
// released, the normal bar comes back while browsing, and the flag clears in any case. With a box
// open the box's bar stays.
//
// Long commands poll with KeyAvailable (true when a key waits; it stays waiting) and read with
// ReadKeyRaw, which gives the character, or 0 for an extended key whose scan code the next call
// gives (kept in PendingScan); there Ctrl-Z is a key like any other. Both look at events, not
// bytes: a mouse report (which a terminal sends beginning with Esc) is never a key to them;
// they, and DropWaitingKeys, pass reports over, telling the held buttons only of releases and
// moves. None of them ever drops a size change: it stays pending until the run is over and the
// next ReadKeyCode hands it out.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/host_event.h"
#include "host/key_codes.h"

struct ProgramState;

struct KeyboardState {
    uint8_t PendingScan = 0;
    bool ShiftBarShown = false;
    bool ResizePending = false;  // a size change not yet handed out as key::Resize
    int TerminalRows = 0;        // the terminal's size as last reported; 0 before any change
    int TerminalCols = 0;
};

// The smallest window the program lays itself out in, and what it shows in a smaller one.
constexpr int kLeastColumns = 80;
constexpr int kLeastRows = 20;
constexpr std::string_view kWindowTooSmall = "Make the window at least 80 x 20";

// The key code a key event stands for; false for any other event (a mouse report, a size
// change, a timeout).
bool KeyOfEvent(const HostEvent& event, KeyCode* code);

KeyCode ReadKeyCode(ProgramState& state);
bool KeyAvailable(ProgramState& state);
uint8_t ReadKeyRaw(ProgramState& state);
// For a long command between two steps of its work: looks at every waiting keystroke and gives
// true at an Esc. Every other key is dropped, an extended key whole, so that its scan code is
// never taken for a character.
bool EscTyped(ProgramState& state);
// Drops every waiting key and any half-read extended key; a size change among them is kept.
void DropWaitingKeys(ProgramState& state);
// The rows to lay the screen out for: the terminal's as last reported (at most 255), or the
// rows laid out now when no change was reported.
int LayoutRowsWanted(const ProgramState& state);
