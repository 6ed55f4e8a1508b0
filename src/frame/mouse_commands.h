// The commands the mouse's key codes stand for while browsing (key::ByteClicked,
// key::ThumbDragged and key::WheelScrolled, given by the key reader, mouse.h).
//
// PlaceCursorOnClickedByte puts the active pane's cursor on the byte the click chose
// (ClickedByteCol, ClickedRow); with SyncMode on the other pane's cursor goes to the same column
// of the row at RowToOther, and is placed first. DragThumb moves the active pane's view by its
// ThumbStep for every row between the thumb and the pointer, again while the thumb lands off the
// pointer's row and the view still moves (rounding), at most once per data line; with SyncMode on
// the other pane moves by the same amount, and is drawn first. A file that fits its page has no
// view to drag. ScrollByWheel moves the views as kWheelLines presses of Ctrl-Up (the wheel
// turned up) or Ctrl-Down would: with SyncMode on both panes, the other pane first, as the
// keys do; with it off only the pane the wheel was over (WheelPane), which need not be the
// active one and does not become it. All three leave the refresh to the main loop.
#pragma once

struct ProgramState;

void PlaceCursorOnClickedByte(ProgramState& state);
void DragThumb(ProgramState& state);
void ScrollByWheel(ProgramState& state);
