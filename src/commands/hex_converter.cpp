// The hex converter box and its two conversions.
#include "commands/hex_converter.h"

#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/line_editor.h"
#include "system/number_text.h"

namespace {

// Runs a box with two number fields, each showing the other's value in the other base. The screen
// cells themselves hold the digits during editing: after a key, KeepFieldsInStep reads the edited
// field from the screen, corrects it if needed and rewrites its partner. HexConverter loops over
// single-field edits, switching fields until Esc or Enter, and reads the Hex field back before the
// box closes. Just the hex text and the active field are kept in state.converter; the decimal text
// is derived anew at each opening.
constexpr std::string_view kLargestDecimal = "4294967295";

// Esc and Enter end the converter; with two fields, the other four all mean the same move.
constexpr EditExitSet kConverterExits =
    ExitOn({EditResult::Esc, EditResult::Enter, EditResult::Tab, EditResult::ShiftTab,
            EditResult::Up, EditResult::Down});

// Gives the character to store, or 0 for one the field does not take; 0 is also what an empty cell
// holds.
uint8_t AcceptHexDigit(uint8_t ch) { return IsHexDigit(ch) ? UpperByte(ch) : 0; }
uint8_t AcceptDecimalDigit(uint8_t ch) { return (ch >= '0' && ch <= '9') ? ch : 0; }

ConverterField OtherField(ConverterField field) {
    return field == ConverterField::Hex ? ConverterField::Decimal : ConverterField::Hex;
}

void ClearCells(ProgramState& state, const ConverterFieldCells& cells) {
    FillCells(state, 0, state.scheme.AttrField, cells.left, cells.right, cells.row);
}

// The field's characters, left to right, empty cells skipped.
std::string CellsText(const ProgramState& state, const ConverterFieldCells& cells) {
    return FieldText(state, cells.left, cells.right, cells.row);
}

// Puts a lone "0" into an empty field, to be replaced by the next digit typed.
void ShowZeroWhenEmpty(ProgramState& state, const ConverterFieldCells& cells, LineEdit& e) {
    // Looking at the first cell is enough to tell an empty field, since the digits start there.
    if (CharAt(state.screen, cells.left, cells.row) != 0) return;
    PutChar(state.screen, cells.left, cells.row, '0');
    e.first_key = true;
}

// Runs after every key in a field: the field never stays empty, a decimal above the 32-bit
// range starts again from 0, and the other field shows the same number.
void KeepFieldsInStep(ProgramState& state, LineEdit& e) {
    // The edit record is matched to its field by row, against the row the geometry gives now.
    const ConverterField field =
        e.row == state.geo.HexConverterHexRow ? ConverterField::Hex : ConverterField::Decimal;
    const ConverterFieldCells here = ConverterCells(state, field);
    const ConverterFieldCells there = ConverterCells(state, OtherField(field));
    ShowZeroWhenEmpty(state, here, e);
    // Read after the zero is put in, so the text to convert has at least one digit.
    std::string work = CellsText(state, here);
    // Cleared first because the new number may be shorter: when FF becomes F, 255 becomes 15, and
    // the old last 5 would otherwise remain.
    ClearCells(state, there);
    // Ten digits compare as text just as they compare as numbers.
    if (work.size() == kLargestDecimal.size() && work > kLargestDecimal) {
        // 4294967296 is the first value to end here. Hex entries have at most 8 digits and so
        // never reach the length tested, and a shorter decimal is always in range.
        work = "0";
        ClearCells(state, here);
        ShowZeroWhenEmpty(state, here, e);
        // Back to the first cell, so that the next digit replaces the zero instead of landing
        // where the eleventh would have gone.
        e.column = here.left;
    }
    ConsoleWriteAt(state.screen, there.left, there.row,
                   field == ConverterField::Hex ? HexTextToDecimal(work) : DecimalTextToHex(work));
}

}  // namespace

// The columns are fixed but the rows come from the geometry, so cells fetched before a size change
// may be out of date; callers ask again when they need them.
ConverterFieldCells ConverterCells(const ProgramState& state, ConverterField field) {
    if (field == ConverterField::Hex) {
        return ConverterFieldCells{kConverterFieldLeft, kConverterHexRight,
                                   state.geo.HexConverterHexRow, field};
    }
    return ConverterFieldCells{kConverterFieldLeft, kConverterDecimalRight,
                               state.geo.HexConverterDecimalRow, field};
}

KeyCode HexConverterClick(ProgramState& state, int col, int row, bool right) {
    if (right) return key::Enter;
    const auto in_cells = [col, row](int left, int last, int on_row) {
        return row == on_row && col >= left && col <= last;
    };
    if (in_cells(kConverterOkClickFirstCol, kConverterOkLastCol, state.geo.HexConverterOkRow)) {
        return key::Enter;
    }
    // Only the idle field answers a click, and Tab is enough to reach it as there are just two. A
    // click on the field being edited, or elsewhere in the box, gives no key.
    const ConverterFieldCells idle =
        ConverterCells(state, OtherField(state.converter.ConverterActiveField));
    return in_cells(idle.left, idle.right, idle.row) ? key::Tab : key::None;
}

void HexConverter(ProgramState& state) {
    HexConverterState& c = state.converter;
    const ColorScheme& scheme = state.scheme;
    OpenBox(state, Modal::HexConverter, BoxBar::Switch, PlaceOfTemplate<HexConverterTemplate>,
            HexConverterClick);
    DrawBox(state, HexConverterTemplate(), scheme.AttrBox);
    // Coloured after DrawBox, which is given the box's own colour for the whole template.
    for (int col = kConverterOkFirstCol; col <= kConverterOkLastCol; ++col) {
        PutAttr(state.screen, col, state.geo.HexConverterOkRow, scheme.AttrField);
    }
    state.screen.text_attr = scheme.AttrField;

    state.InsertMode = true;
    const ConverterFieldCells hex = ConverterCells(state, ConverterField::Hex);
    const ConverterFieldCells decimal = ConverterCells(state, ConverterField::Decimal);
    ClearCells(state, hex);
    ClearCells(state, decimal);
    ConsoleWriteAt(state.screen, hex.left, hex.row, c.ConverterHexText);
    // Derived from the hex text rather than stored, so the two fields agree from the start. An
    // empty hex text gives "0" here.
    ConsoleWriteAt(state.screen, decimal.left, decimal.row, HexTextToDecimal(c.ConverterHexText));
    LineCursor(state);
    MouseShow(state);

    for (;;) {
        // The cells are worked out anew each round, so a field entered after a size change is
        // edited on its new row.
        const EditResult result = ConverterFieldEdit(
            state, ConverterCells(state, c.ConverterActiveField), kConverterExits);
        if (result == EditResult::Esc || result == EditResult::Enter) break;
        // Every result other than Esc and Enter switches fields. The choice lives in
        // state.converter, where HexConverterClick reads it to know which field is idle.
        c.ConverterActiveField = OtherField(c.ConverterActiveField);
    }

    HideCursor(state);
    // The field's row now, which a size change may have moved.
    c.ConverterHexText = CellsText(state, ConverterCells(state, ConverterField::Hex));
    // Closed last: the hex digits exist only in the box's screen cells until they have been read.
    CloseBox(state);
}

EditResult ConverterFieldEdit(ProgramState& state, const ConverterFieldCells& cells,
                              EditExitSet exit_set) {
    // The two fields differ only in the digits they accept; the step after each key is shared and
    // finds out for itself which field it serves.
    const LineEditRules rules{
        state.scheme.AttrField,
        cells.field == ConverterField::Hex ? AcceptHexDigit : AcceptDecimalDigit,
        KeepFieldsInStep,
    };
    // The field starts in insert mode, so the cursor shows the line shape.
    state.InsertMode = true;
    ShowEditCursor(state);
    return EditLine(state, cells.left, cells.right, cells.row, exit_set, rules);
}

// Each digit moves the value up by one hex place: "FF" gives 15 * 16 + 15 = 255. Characters are
// not checked here, so the caller must pass hex digits only.
std::string HexTextToDecimal(std::string_view hex) {
    uint32_t value = 0;  // more than 8 digits keep the low 32 bits
    for (char ch : hex) value = value * 16 + static_cast<uint32_t>(HexDigitValue(ch));
    return std::to_string(value);
}

std::string DecimalTextToHex(std::string_view decimal) {
    uint64_t value = 0;
    for (char ch : decimal) {
        // Other characters are passed over. The sum is kept in 64 bits, and its low 32 are
        // converted below, so the range must be held by the caller, as KeepFieldsInStep does.
        if (ch >= '0' && ch <= '9') value = value * 10 + static_cast<uint64_t>(ch - '0');
    }
    const std::string digits = HexLong(static_cast<uint32_t>(value));
    const size_t first = digits.find_first_not_of('0');
    // Leading zeros are cut, so 255 gives "FF". For 0 there is no other digit to find, and a
    // single "0" is given instead of an empty text.
    return first == std::string::npos ? "0" : digits.substr(first);
}
