// The mouse's part of the program state: the held-button flags and what the last reports said.
//
// Types only; mouse.h holds the rules that read and change them. The flags live from a press of
// the left button on the active pane's scroll column to the release (or until the pointer
// leaves the place that started them); at most one is set.
#pragma once

#include <cstdint>

// How long a held arrow or track waits before it repeats, and the pause between two repeated
// steps, in centiseconds of the host's steady clock (one centisecond is its finest step).
constexpr int64_t RepeatDelay = 40;
constexpr int64_t RepeatPause = 1;

struct MouseState {
    bool HoldUp = false;        // on the up arrow: Up repeats
    bool HoldDown = false;      // on the down arrow: Down repeats
    bool HoldPageUp = false;    // on the track above the thumb: PgUp repeats
    bool HoldPageDown = false;  // on the track below the thumb: PgDn repeats
    bool HoldDrag = false;      // on the thumb: the view follows the pointer's row
    int64_t RepeatClock = 0;    // steady clock at the press
    int64_t RepeatDue = 0;      // steady clock at which the next repeated step is due
    // The cell the left button went down on, and the cell the pointer is in now (the last
    // report's: no terminal can be asked where the pointer is).
    int MouseEventCol = 0;
    int MouseEventRow = 0;
    int PointerCol = 0;
    int PointerRow = 0;
    // The byte a click on a pane's hex digits or characters chose: its column 0-15 and its
    // screen row, for the command that places the cursor there.
    int ClickedByteCol = 0;
    int ClickedRow = 0;
    // The pane the last turn of the wheel was over, and whether it turned down (towards the
    // file's end), for the command that scrolls by it.
    int WheelPane = 0;
    bool WheelDown = false;
};
