// The hex converter: the F3 command. A box with a Hex and a Decimal field that convert into each
// other while the user types, over the unsigned 32-bit range 0 to 4294967295 (FFFFFFFF).
//
// HexConverter opens the box (ModalState HexConverter, screen in UnderBox, numbers-only key bar),
// fills the Hex field with ConverterHexText and the Decimal field with its value, and edits the
// field ConverterActiveField names with the line editor's keys; Tab, Shift-Tab, Up and Down move
// to the other field, Esc and Enter close the box alike. Every field is entered with its cursor
// on its first cell, insert mode on and the replace state set, so the first digit typed replaces
// what it shows. After every key the other field is rewritten with the same number; an emptied
// field shows 0, and a decimal entry above 4294967295 turns both fields to 0 at once. On closing,
// ConverterHexText takes the Hex field's digits and ConverterActiveField stays on the field last
// edited, both kept for the next use in the run. Files and panes are not touched. A size change
// puts the box, with both fields as they were, at its place for the new middle row.
//
// The box answers its own clicks (HexConverterClick): the left button on OK, or on the cell
// before it, is Enter, on the field not being edited Tab; the right button anywhere is Enter.
//
// An empty field cell holds NUL in AttrField; a filled one an upper-case digit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/hex_converter_state.h"
#include "host/key_codes.h"
#include "system/line_editor.h"

struct ProgramState;

// Both fields start at this column; the last cell of each only ever holds the cursor after the
// last digit (at most 8 hex and 10 decimal digits).
constexpr int kConverterFieldLeft = 32;
constexpr int kConverterHexRight = 40;
constexpr int kConverterDecimalRight = 42;
// The OK button's cells, and the columns a click on its row takes as OK.
constexpr int kConverterOkFirstCol = 33;
constexpr int kConverterOkLastCol = 40;
constexpr int kConverterOkClickFirstCol = 32;

struct ConverterFieldCells {
    int left;
    int right;
    int row;
    ConverterField field;
};
// The cells of a field on this screen (the rows follow the middle row).
ConverterFieldCells ConverterCells(const ProgramState& state, ConverterField field);

void HexConverter(ProgramState& state);
// The box's click while it is the top box (system/shown_boxes.h): the key a press stands for.
KeyCode HexConverterClick(ProgramState& state, int col, int row, bool right);

// Edits one field (the line editor with the field's digits only, upper-cased, and both fields
// kept in step after every key) until a result in the exit set.
EditResult ConverterFieldEdit(ProgramState& state, const ConverterFieldCells& cells,
                              EditExitSet exit_set);

// Hex digits (either case, at most 8) to the decimal text of their value, no leading zeros.
std::string HexTextToDecimal(std::string_view hex);
// Decimal digits (leading zeros allowed, a value of at most 4294967295) to upper-case hex, no
// leading zeros.
std::string DecimalTextToHex(std::string_view decimal);
