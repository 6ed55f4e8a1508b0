// Fuzz target: the line editor (system/line_editor.h), driven by keys from the input.
//
// Input: a choice byte (bits 0-2 the row count), the field's left column (mod 80), its width
// (right = left + byte mod (80 - left)), its row (mod the row count), the exit set (bits 0-5:
// Esc, Enter, Tab, Shift-Tab, Up, Down), the field's attribute, the pre-filled text's length and
// its bytes (NUL: an empty cell), then the keys (TakeKeys in fuzz_support.h). Every cell of the
// screen outside the field starts with a character and attribute of its own.
// Checks, after every key:
//   - no cell outside the field changed, and the cell at `right` never took a typed character;
//   - the field's cells all keep the attribute they were drawn in until a clear, then all have
//     kLineFieldAttr;
//   - the cursor stays on the field's row, from `left` to `right` + 1;
//   - LastKey is the key, and InsertMode changes only on Ins; Ctrl-Z (taken by the key reader,
//     which suspends the program) changes nothing;
//   - the key did what the header says, cell by cell: moves change no cell, Home, Left, Right and
//     End put the cursor where they should, Backspace and Del close the gap, a typed character
//     replaces a pre-filled text until the first Left, Right, End or Ins, is inserted or
//     overwrites at the cursor and moves it on, and stops at `right`; keys outside the table
//     change nothing;
//   - EditLine returns only on a key whose result is in the exit set, with that result.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz_host.h"
#include "fuzz_support.h"
#include "system/line_editor.h"

namespace {

constexpr std::array<int, 8> kRowChoices = {20, 21, 24, 25, 43, 50, 100, 255};
constexpr std::array<EditResult, 6> kExitResults = {EditResult::Esc, EditResult::Enter,
                                                    EditResult::Tab, EditResult::ShiftTab,
                                                    EditResult::Up,  EditResult::Down};

struct Field {
    int left;
    int right;
    int row;
    uint8_t attr;
};

// The result a key gives, or None.
EditResult ResultOf(KeyCode key) {
    switch (key) {
        case key::Esc:
            return EditResult::Esc;
        case key::Enter:
            return EditResult::Enter;
        case key::Tab:
            return EditResult::Tab;
        case key::ShiftTab:
            return EditResult::ShiftTab;
        case key::Up:
            return EditResult::Up;
        case key::Down:
            return EditResult::Down;
        default:
            return EditResult::None;
    }
}

// What the editor's state must be, kept beside it: the screen and cursor after the last key.
struct Expected {
    TextScreen screen;
    int column = 0;
    bool first_key = true;
    bool insert_mode = true;
};

void ClearField(Expected& e, const Field& f) {
    for (int col = f.left; col <= f.right; ++col) {
        PutCell(e.screen, col, f.row, 0, kLineFieldAttr);
    }
}

// Cells from+1 .. right move one cell left; the cell at right keeps its character.
void CloseGap(Expected& e, const Field& f, int from) {
    for (int col = from; col < f.right; ++col) {
        PutChar(e.screen, col, f.row, CharAt(e.screen, col + 1, f.row));
    }
}

// Applies one key to the expectation, as the header describes the editor.
void Expect(Expected& e, const Field& f, KeyCode key) {
    switch (key) {
        case key::CtrlZ:  // the key reader suspends the program; the editor never sees it
            return;
        case key::Backspace:
            if (e.column > f.left) CloseGap(e, f, --e.column);
            return;
        case key::Left:
            if (e.column > f.left) --e.column;
            e.first_key = false;
            return;
        case key::Right:
            if (e.column < f.right && (CharAt(e.screen, e.column + 1, f.row) != 0 ||
                                       CharAt(e.screen, e.column, f.row) != 0)) {
                ++e.column;
            }
            e.first_key = false;
            return;
        case key::Home:
            e.column = f.left;
            return;
        case key::End:
            e.first_key = false;
            e.column = f.left;
            for (int col = f.right; col >= f.left; --col) {
                if (CharAt(e.screen, col, f.row) != 0) {
                    e.column = col + 1;
                    break;
                }
            }
            return;
        case key::Ins:
            e.insert_mode = !e.insert_mode;
            e.first_key = false;
            return;
        case key::Del:
            if (e.first_key) ClearField(e, f);
            if (e.column < f.right) CloseGap(e, f, e.column);
            return;
        default:
            break;
    }
    if (ResultOf(key) != EditResult::None || key == 0 || key > 255) return;
    if (e.first_key) {
        ClearField(e, f);
        e.column = f.left;
        e.first_key = false;
    }
    if (e.column >= f.right) return;
    if (e.insert_mode) {
        for (int col = f.right - 1; col > e.column; --col) {
            PutChar(e.screen, col, f.row, CharAt(e.screen, col - 1, f.row));
        }
    }
    PutChar(e.screen, e.column++, f.row, static_cast<uint8_t>(key));
}

// Compares the editor's state with the expectation and with what it must never change.
void CheckState(const ProgramState& state, const Expected& e, const Field& f,
                const TextScreen& original) {
    const TextScreen& now = state.screen;
    FUZZ_CHECK(SameCellsOutside(now, original, {CellSpan{f.row, f.left, f.right}}));
    FUZZ_CHECK(SameCellsOutside(now, e.screen, {}));
    const uint8_t right_char = CharAt(now, f.right, f.row);
    FUZZ_CHECK(right_char == CharAt(original, f.right, f.row) || right_char == 0);
    const uint8_t field_attr = AttrAt(now, f.left, f.row);
    FUZZ_CHECK(field_attr == f.attr || field_attr == kLineFieldAttr);
    for (int col = f.left; col <= f.right; ++col) FUZZ_CHECK(AttrAt(now, col, f.row) == field_attr);
    FUZZ_CHECK(now.cursor_row == f.row);
    FUZZ_CHECK(now.cursor_col >= f.left && now.cursor_col <= f.right + 1);
    FUZZ_CHECK(now.cursor_col == e.column);
    FUZZ_CHECK(state.InsertMode == e.insert_mode);
}

// Checks the state the last key left, then expects the next one's.
struct Checker {
    const FuzzHost* host;
    Field field;
    TextScreen original;
    Expected expected;
    size_t keys_checked = 0;
};

void CheckKeysSoFar(Checker& c, const ProgramState& state) {
    while (c.keys_checked < c.host->keys_used) {
        Expect(c.expected, c.field, c.host->keys[c.keys_checked++]);
    }
    // The last key the editor got: Ctrl-Z never reaches it.
    for (size_t i = c.keys_checked; i > 0; --i) {
        if (c.host->keys[i - 1] == key::CtrlZ) continue;
        FUZZ_CHECK(state.LastKey == c.host->keys[i - 1]);
        break;
    }
    CheckState(state, c.expected, c.field, c.original);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in{data, size, 0};
    const int rows = kRowChoices[TakeByte(in) & 7];
    Field field{};
    field.left = TakeByte(in) % kScreenCols;
    field.right = field.left + TakeByte(in) % (kScreenCols - field.left);
    field.row = TakeByte(in) % rows;
    const uint8_t exit_bits = TakeByte(in);
    EditExitSet exit_set;
    for (size_t i = 0; i < kExitResults.size(); ++i) {
        if ((exit_bits >> i) & 1) exit_set.bits |= 1U << static_cast<int>(kExitResults[i]);
    }
    field.attr = TakeByte(in);
    const size_t width = static_cast<size_t>(field.right - field.left + 1);
    const std::vector<uint8_t> text = TakeBytes(in, TakeByte(in) % (width + 1));

    std::unique_ptr<FuzzHost> host = MakeFuzzHost(rows, false);
    ProgramState& state = *host->state;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < kScreenCols; ++col) {
            PutCell(state.screen, col, row, static_cast<uint8_t>(col * 31 + row * 17 + 1),
                    static_cast<uint8_t>(col + row * 3 + 7));
        }
    }
    for (int col = field.left; col <= field.right; ++col) {
        const size_t i = static_cast<size_t>(col - field.left);
        PutCell(state.screen, col, field.row, i < text.size() ? text[i] : 0, field.attr);
    }
    state.InsertMode = (exit_bits & 0x80) != 0;  // the editor starts in insert mode whatever it was
    host->keys = TakeKeys(in);

    Checker checker{host.get(), field, state.screen, {}, 0};
    checker.expected.screen = state.screen;
    checker.expected.column = field.left;
    host->before_key = [&checker](const ProgramState& s) { CheckKeysSoFar(checker, s); };
    std::optional<EditResult> result;
    try {
        result = EditLine(state, field.left, field.right, field.row, exit_set);
    } catch (const FuzzKeysExhausted&) {
    }
    if (result) {
        CheckKeysSoFar(checker, state);
        FUZZ_CHECK(host->keys_used > 0);
        FUZZ_CHECK(*result == ResultOf(host->keys[host->keys_used - 1]));
        FUZZ_CHECK(exit_set.Contains(*result));
        for (size_t i = 0; i + 1 < host->keys_used; ++i) {
            FUZZ_CHECK(!exit_set.Contains(ResultOf(host->keys[i])));
        }
    }
    return 0;
}
