// Go to address: the F5 command. The user types a hexadecimal offset straight over the address
// of the active pane's first data line, and that pane moves so that its cursor stands on the
// byte at that offset.
//
// GotoAddress opens the field (ModalState GoTo, screen in UnderBox, numbers-only key bar, line
// cursor), sets both panes' TargetOffset to 0 and runs AddressFieldEdit over the address digits
// of the first data line (GoToField). Esc, or Enter with no digit typed, gives the saved screen
// back and moves nothing. Enter with digits: the value, clamped to the file's last byte, becomes
// the active pane's TargetOffset and MovePaneTo shows it; with SyncMode on the other pane's
// TopOffset becomes the active pane's new TopOffset plus the distance the two cursors had before
// (clamped to the other file by LoadAndDrawPane), its cursor cell unchanged. The field's cells
// get AttrAddress back, the redrawn pane having written the new address into them; ModalState
// returns to Browsing with the normal key bar, the text cursor hidden and the status updated.
// A size change draws the panes for the new size with the field, its digits and its cursor, on
// the active pane's first line again. The right button stands for Enter (RightClickConfirms,
// system/box_scaffold.h); the left does nothing.
#pragma once

#include <cstdint>

#include "system/line_editor.h"
#include "view/geometry.h"

struct ProgramState;

// The character of an empty address-field cell.
constexpr uint8_t kAddressFillChar = 0xB1;

// The cells of the go-to field: the address digits of pane p's first data line. There are as
// many as the pane's address column shows (8, or up to 11 for files of 4 GiB and more).
struct AddressField {
    int left;
    int right;
    int row;
};
AddressField GoToField(const ProgramState& state, PaneId p);

void GotoAddress(ProgramState& state);

// Edits a field of hex digits in columns left..right of the row, each empty cell showing `fill`
// in AttrDiff. Digits (shown upper-case) are added and Backspace removes them at the end only;
// every other key is ignored. Gives Esc or Enter; the digits stay on the screen.
EditResult AddressFieldEdit(ProgramState& state, uint8_t fill, int left, int right, int row);
