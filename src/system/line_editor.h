// The line editor: edits a text kept in the cells of one screen row, columns left to right.
//
// The text is the characters of those cells; a NUL character marks an empty cell. EditLine
// puts the console cursor at (left, row), switches InsertMode on and reads keys (each stored as
// LastKey) until one gives a result in the caller's exit set: Esc, Enter, Tab, Shift-Tab, Up or
// Down. Until the first Left, Right, End or Ins (whether or not the cursor could move), typing a
// character first clears the field, so a pre-filled text is replaced; Del then clears it too,
// Home and Backspace leave that state alone. The cell at `right` never takes a typed character, so
// the field holds at most right - left characters: in insert mode a character typed into a full
// field pushes out the one at right - 1, in overwrite mode typing stops there. Clearing writes
// NUL in kLineFieldAttr (or the rules' clear_attr) over the field; every other change touches
// characters only. Extended keys without a binding, and code 0, are ignored. The console cursor
// follows the column. A size change redraws the screen with the boxes noted on it
// (RedrawForResize); the field's row moves with the top box, text, column and replace state
// unchanged.
//
// LineEditRules let a field narrow this: which typed characters it takes (and as what), the
// attribute a cleared field gets, and a step that runs after every key, whatever it was, before
// the result is tested; that step may rewrite the field, the column and the replace state.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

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

struct LineEditRules;

// The editor's state while it runs.
struct LineEdit {
    int left;
    int right;
    int row;
    int column;
    bool first_key;  // typing still replaces the whole field
    EditResult result;
    const LineEditRules* rules;
};

struct LineEditRules {
    uint8_t clear_attr = kLineFieldAttr;
    // The character a typed code 1-255 writes, or 0 when the field does not take it; none: every
    // character as it is.
    uint8_t (*accept)(uint8_t ch) = nullptr;
    void (*after_key)(ProgramState& state, LineEdit& edit) = nullptr;
};

EditResult EditLine(ProgramState& state, int left, int right, int row, EditExitSet exit_set,
                    const LineEditRules& rules = LineEditRules{});

// Reading a field back, once its editing is over. FieldText: the characters of the cells from
// left to right, NUL (empty) cells skipped. FieldName: a name typed into a field, its characters
// from 33 to 126 wherever they stand (blanks, NUL cells and every other character dropped).
std::string FieldText(const ProgramState& state, int left, int right, int row);
std::string FieldName(const ProgramState& state, int left, int right, int row);
// A name that asks for no file: empty, or "CON" in any case.
bool NamesNoFile(const std::string& name);
