// The mouse wheel: a turn over a pane scrolls that pane's view.
//
// KeyOfWheelTurn takes a report of the wheel (IsWheelTurn) and gives key::WheelScrolled when,
// while browsing, the pointer is on a pane's title row or one of its data rows; it then sets
// MouseState::WheelPane to that pane and WheelDown to the direction. Over the key bar or the
// row below the panes, and whenever a box is open, the turn gives key::None and changes
// nothing. A turn never starts nor ends a hold of a button. Dropping reports while MouseBusy
// (a search, the report, the map's count) is the caller's, as for every other report.
#pragma once

#include "host/host_event.h"
#include "host/key_codes.h"

struct ProgramState;

// How many lines of the view one step of the wheel scrolls.
constexpr int kWheelLines = 3;

bool IsWheelTurn(const MouseReport& report);
KeyCode KeyOfWheelTurn(ProgramState& state, const MouseReport& report);
