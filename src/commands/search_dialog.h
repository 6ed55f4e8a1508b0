// The search box: the F7 command, with a hex field and a character field on one pattern.
//
// The fields keep their text in the screen cells: the hex field on row SearchHexFieldRow,
// columns 8 to 67, two digits per byte with a separator cell after each pair (at most 20 pairs);
// the character field on row SearchCharFieldRow, columns 8 to 28, one byte per cell (at most 20;
// column 28 is never written). After every key the other field is cleared and derived again from
// the one being typed in. A cell is empty when it holds NUL in AttrField. A zero byte of the
// pattern stands in the character field as NUL in ZeroByteAttr (80h, a dark grey cell, on a
// colour display; 01h, an underlined one, on a monochrome display), so it is not empty: a 00 pair
// typed in the hex field is a real pattern byte, it survives typing in the character field, the
// pre-fill and the search, and it ends neither the pattern nor the field.
//
// SearchCommand opens the box (ModalState Search, screen in UnderBox, numbers-only key bar, line
// cursor) pre-filled with TypedPattern, in the field that was active when it last closed, and
// withdraws the target (TargetUnset) until Enter. Tab and Shift-Tab switch fields. On Esc or
// Enter the character field's text becomes TypedPattern and PatternLength; Esc then closes the
// box, keeping the target withdrawn. Enter closes it and runs the search: from the hex field for
// exactly these bytes (ExactPattern), from the character field ignoring the case of the ASCII
// letters (CaselessPattern, the pattern upper-cased). Both leave ModalState at Browsing, the
// console attribute at AttrTitle and the text cursor hidden. A size change puts the box, with
// both fields, the active field and its cursor as they were, at its place for the new middle
// row; the target stays as it was (withdrawn until Enter). The box answers its own clicks
// (SearchBoxClick): the left button on the field not being edited is Tab, the right button
// anywhere Enter.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/key_codes.h"
#include "system/line_editor.h"

struct ProgramState;

constexpr int kFieldStartCol = 8;
constexpr int kHexFieldEndCol = 67;
constexpr int kCharFieldEndCol = 28;

struct SearchField {
    int start;
    int end;
    int row;
    bool hex;
};

SearchField HexField(const ProgramState& state);
SearchField CharField(const ProgramState& state);

// The attribute of a character-field cell that holds a zero byte.
uint8_t ZeroByteAttr(const ProgramState& state);
bool IsEmptyFieldCell(const ProgramState& state, int col, int row);

void SearchCommand(ProgramState& state);
// The box's click while it is the top box (system/shown_boxes.h): the key a press stands for.
KeyCode SearchBoxClick(ProgramState& state, int col, int row, bool right);
// Draws the box with its shadow and the heading "Search <name> for"; leaves the console
// attribute at AttrField.
void DrawSearchBox(ProgramState& state);
// The key loop in one field; gives Esc, Enter, Tab or ShiftTab.
EditResult EditSearchField(ProgramState& state, const SearchField& field);
// Puts the console cursor after the field's last filled cell and gives its column.
int PlaceFieldCursor(ProgramState& state, const SearchField& field);
// Derive the character field from the hex field, and the hex field from the character field.
// Both write into a field that was cleared before.
void HexFieldToChars(ProgramState& state);
void CharFieldToHex(ProgramState& state);
// The byte two upper-case hex digits denote; an empty text gives 0, one digit its own value.
uint8_t HexPairValue(std::string_view digits);
