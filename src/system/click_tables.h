// The click tables: what a press of a mouse button does while browsing, in the help and in the
// message box, by the cell the pointer is in, as data. The other boxes answer their clicks
// themselves (the click function they open with, system/shown_boxes.h), and a box with neither
// takes no click.
//
// A table is a list of rules {ModalState, place, action, key}; the first rule of the open box
// whose place holds the pressed cell decides, and a press that no rule takes does nothing. The
// places are worked out from the screen's geometry and the state at the moment of the press
// (which pane is active, where its thumb stands). There are three tables: the left button, the
// right button, and the left button while the shifted key bar is on the screen. The key bar's
// fields are a table of their own: the key each field gives, and the shifted key of the three
// that have one.
//
// Nothing here changes the state; mouse.h carries out the action a rule names.
#pragma once

#include <span>

#include "host/host_event.h"
#include "program_state.h"

enum class ClickPlace : uint8_t {
    Anywhere,
    OtherPaneData,          // a data row of the pane that is not active, any column
    SyncMarker,             // row 0, columns 68-73: ">sync<"
    UpperTitleRow,          // row 0
    ActiveUpArrow,          // column 0 of the active pane's first data row
    ActiveDownArrow,        // column 0 of its last data row
    ActiveTrackBelowThumb,  // column 0, below the thumb
    ActiveTrackAboveThumb,  // column 0, above the thumb
    ActiveThumb,            // column 0, on the thumb
    ActiveCharCells,        // a data row of the active pane, columns 63-78
    ActiveHexDigits,        // columns 13-59 but the blank after each pair of digits
    ActivePaneData,         // a data row of the active pane, any column
    KeyBarCells,            // the last row
    MessageOk,              // the message box's OK button
};

enum class ClickAction : uint8_t {
    Nothing,
    PostKey,      // the rule's key, as if typed
    StartHoldUp,  // a hold on the scroll column (mouse.h): the flag of the same name
    StartHoldDown,
    StartHoldPageUp,
    StartHoldPageDown,
    StartHoldDrag,
    PlaceOnByte,    // the cursor goes to the clicked byte
    KeyBarKey,      // the key of the key-bar field
    ShiftedBarKey,  // the shifted key of the key-bar field
};

struct ClickRule {
    Modal modal;
    ClickPlace place;
    ClickAction action;
    KeyCode key = key::None;  // for PostKey
};

enum class ClickTable : uint8_t { Left, Right, ShiftedLeft };

struct KeyBarField {
    int first_col;
    int last_col;
    KeyCode key;      // key::None: the field does nothing
    KeyCode shifted;  // key::None: no shifted key
};

std::span<const ClickRule> ClickRules(ClickTable table);
std::span<const KeyBarField> KeyBarFields();

// Whether the cell (col, row) lies in the place on this screen, as it stands now.
bool ClickPlaceHolds(const ProgramState& state, ClickPlace place, int col, int row);
// The first rule of the table for the box that is open whose place holds the cell; nullptr when
// none does.
const ClickRule* FindClickRule(const ProgramState& state, ClickTable table, int col, int row);
// The key-bar field under a column; nullptr outside 0-79.
const KeyBarField* KeyBarFieldAt(int col);
// The byte column 0-15 of a cell in the hex digits or the characters of a data row, -1 for
// any other cell.
int ByteColumnOfCell(int col);
