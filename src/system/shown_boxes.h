// The boxes on the screen, bottom first, as the resize redraw needs them: where each one stands
// for the geometry in force, and which save slot holds the screen under it.
//
// A box's place is a function of the program state (the rows follow HalfRows or a pane's first
// row), so that it can be asked once for the old layout and once for the new one. The record is
// plain data; system/box_scaffold.h keeps it up to date and does the redraw.
#pragma once

#include <array>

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

struct ShownBox {
    BoxPlaceOf place = nullptr;
    SaveSlot under = SaveSlot::UnderBox;
};

// A box, a message box over it and a fatal message from a window read during the redraw, with
// room to spare.
constexpr int kMostShownBoxes = 4;

struct ShownBoxes {
    std::array<ShownBox, kMostShownBoxes> box{};
    int count = 0;
    int redrawing = 0;  // redraws under way: a message box inside one redraws on a bare screen
};
