// The boxes on the screen, bottom first, as the resize redraw and the mouse need them: where
// each one stands for the geometry in force, which save slot holds the screen under it, and
// what a click does while it is the top box.
//
// A box's place is a function of the program state (the rows follow HalfRows or a pane's first
// row), so that it can be asked once for the old layout and once for the new one; a box that
// closes on a size change has none. A box's click function answers a press of the left or the
// right button anywhere on the screen while the box is on top; a box without one leaves its
// clicks to the click tables (click_tables.h). The record is plain data;
// system/box_scaffold.h keeps it up to date and does the redraw, system/mouse.h asks the top
// box.
#pragma once

#include <array>

#include "host/key_codes.h"
#include "system/screen_services.h"

struct ProgramState;

// The cells a box covers: every cell of the rectangle is the box's own drawing. With `shadow`
// the box casts the shadow of a box template (dialog_boxes.h) on what lies beside it.
struct BoxPlace {
    int first_col = 0;
    int last_col = -1;
    int first_row = 0;
    int last_row = -1;
    bool shadow = false;
    bool Contains(int col, int row) const {
        return col >= first_col && col <= last_col && row >= first_row && row <= last_row;
    }
};

using BoxPlaceOf = BoxPlace (*)(const ProgramState& state);
// A press at the screen cell (col, row), of the right button or else the left: the key it
// stands for, given to the box's key loop as if typed, or key::None for none.
using BoxClickOf = KeyCode (*)(ProgramState& state, int col, int row, bool right);

struct ShownBox {
    BoxPlaceOf place = nullptr;  // nullptr: not drawn again on a resize
    SaveSlot under = SaveSlot::UnderBox;
    BoxClickOf click = nullptr;  // nullptr: the click tables answer
};

// A box, a message box over it and a fatal message from a window read during the redraw, with
// room to spare.
constexpr int kMostShownBoxes = 4;

struct ShownBoxes {
    std::array<ShownBox, kMostShownBoxes> box{};
    int count = 0;
    int redrawing = 0;  // redraws under way: a message box inside one redraws on a bare screen
};
