// The line editor: edits a text kept in the cells of one screen row, columns left to right.
//
// The text is the characters of those cells; a NUL character marks an empty cell. EditLine
// puts the console cursor at (left, row), switches InsertMode on and reads keys (each stored as
// LastKey) until one gives a result in the caller's exit set: Esc, Enter, Tab, Shift-Tab, Up or
// Down. Until the first Left, Right, End or Ins (whether or not the cursor could move), typing a
// character first clears the field, so a pre-filled text is replaced; Del then clears it too,
// Home and Backspace leave that state alone. The cell at `right` never takes a typed character, so the
// field holds at most right - left characters: in insert mode a character typed into a full
// field pushes out the one at right - 1, in overwrite mode typing stops there. Clearing writes
// NUL in kLineFieldAttr over the field; every other change touches characters only. Extended
// keys without a binding, and code 0, are ignored. The console cursor follows the column.
#pragma once

#include <cstdint>
#include <initializer_list>

struct ProgramState;

enum class EditResult : uint8_t {
    None = 0,
    Esc = 1,
    Enter = 2,
    Tab = 3,
    ShiftTab = 4,
    Up = 5,
    Down = 6
};

// The results that end EditLine.
struct EditExitSet {
    uint32_t bits = 0;
    constexpr bool Contains(EditResult r) const { return (bits >> static_cast<int>(r)) & 1U; }
};

constexpr EditExitSet ExitOn(std::initializer_list<EditResult> results) {
    EditExitSet set;
    for (EditResult r : results) set.bits |= 1U << static_cast<int>(r);
    return set;
}

// The attribute the callers draw the field in and a cleared field gets.
constexpr uint8_t kLineFieldAttr = 0x30;

EditResult EditLine(ProgramState& state, int left, int right, int row, EditExitSet exit_set);
