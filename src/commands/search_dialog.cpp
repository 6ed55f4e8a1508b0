// The search box.
#include "commands/search_dialog.h"

#include <algorithm>
#include <string>

#include "commands/search_engine.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/line_editor.h"
#include "system/name_text.h"
#include "system/number_text.h"

namespace {

// A zero byte's cell must look unlike an empty field cell (AttrField) and unlike the box body
// around the field (AttrBox) in either scheme.
constexpr uint8_t kZeroByteColourAttr = 0x80;  // a dark grey cell
constexpr uint8_t kZeroByteMonoAttr = 0x01;    // an underlined cell
// The check is about more than looks: IsEmptyFieldCell tells a zero byte from an empty cell by the
// attribute alone, so with equal values a zero byte would end the pattern.
static_assert(kZeroByteColourAttr != kColourScheme.AttrField &&
              kZeroByteColourAttr != kColourScheme.AttrBox);
static_assert(kZeroByteMonoAttr != kMonochromeScheme.AttrField &&
              kZeroByteMonoAttr != kMonochromeScheme.AttrBox);

constexpr int kHeadingCol = 14;
constexpr int kHeadingLastCol = 69;  // the box's right edge stands at column 70

// Digit pair k stands at columns 8 + 3k and 9 + 3k, so separators fall at 10, 13, ... 67. The last
// is also the hex field's end, hence the extra test col < field.end before a cursor steps over
// one.
bool OnSeparator(int col) { return (col - kFieldStartCol) % 3 == 2; }

void ClearField(ProgramState& state, const SearchField& field) {
    FillCells(state, 0, state.scheme.AttrField, field.start, field.end, field.row);
}

// The heading names the active file; a name too long for the box is cut at its right edge, so
// that it never runs over the frame or into the rows below.
void WriteHeading(ProgramState& state) {
    const int room = kHeadingLastCol - kHeadingCol + 1;
    const std::string_view tail = " for";
    std::string name = NameToScreenBytes(state.view.file[state.ActivePane].BareName);
    // Columns 14 to 69 give 56 cells; less the 4 of the tail, 52 remain for the name. Only the
    // name is cut, so the tail stays whole.
    const size_t name_room = static_cast<size_t>(room) - tail.size();
    if (name.size() > name_room) name.resize(name_room);
    ConsoleGoto(state.screen, kHeadingCol, state.geo.HalfRows - 4);
    ConsoleWrite(state.screen, name);
    ConsoleWrite(state.screen, tail);
}

// Needs a cleared field: PutChar passes no attribute, and only zero bytes are marked afterwards.
void PrefillFromTypedPattern(ProgramState& state) {
    const SearchTarget& s = state.search;
    const int row = state.geo.SearchCharFieldRow;
    const int count = std::clamp(s.TypedLength, 0, kMaxPatternLength);
    for (int i = 0; i < count; ++i) {
        const uint8_t byte = s.TypedPattern[static_cast<size_t>(i)];
        PutChar(state.screen, kFieldStartCol + i, row, byte);
        if (byte == 0) PutAttr(state.screen, kFieldStartCol + i, row, ZeroByteAttr(state));
    }
}

// The pattern is the character field's text up to its first empty cell.
void TakePattern(ProgramState& state) {
    SearchTarget& s = state.search;
    const int row = state.geo.SearchCharFieldRow;
    int n = 0;
    // The length test comes first, so column 28 is never read as a pattern byte. Hex 41 00 42
    // gives n = 3, since the middle cell carries ZeroByteAttr and does not count as empty.
    while (n < kMaxPatternLength && !IsEmptyFieldCell(state, kFieldStartCol + n, row)) {
        s.TypedPattern[static_cast<size_t>(n)] = CharAt(state.screen, kFieldStartCol + n, row);
        ++n;
    }
    s.TypedLength = n;
    // Set on Esc too, while kind and SearchPattern keep their former values; the three agree again
    // only after SetPatternTarget, so until then TargetUnset must stay true.
    s.PatternLength = n;
}

// Runs after TakePattern, whose TypedPattern and PatternLength it uses. ActiveField 1 is the hex
// field. The caseless branch rewrites only the first PatternLength bytes; RunSearch spans no more
// than those.
void SetPatternTarget(ProgramState& state) {
    SearchTarget& s = state.search;
    if (s.ActiveField == 1) {
        s.kind = BytePredicate::ExactPattern;
        s.SearchPattern = s.TypedPattern;
    } else {
        s.kind = BytePredicate::CaselessPattern;
        for (int i = 0; i < s.PatternLength; ++i) {
            s.SearchPattern[static_cast<size_t>(i)] =
                UpperByte(s.TypedPattern[static_cast<size_t>(i)]);
        }
    }
}

void Backspace(ProgramState& state, const SearchField& field, int& col) {
    if (col <= field.start) return;
    --col;
    // The attribute is reset along with the character, because a zero byte's cell in the character
    // field would otherwise still count as filled.
    PutCell(state.screen, col, field.row, 0, state.scheme.AttrField);
    // After "41" the cursor rests at column 11, so the first step back lands on separator 10; a
    // second step reaches the digit at 9, and one key removes one digit.
    if (field.hex && OnSeparator(col)) {
        --col;
        PutChar(state.screen, col, field.row, 0);
    }
}

void TypeCharacter(ProgramState& state, const SearchField& field, int& col, uint8_t ch) {
    if (field.hex) {
        if (!IsHexDigit(ch)) return;
        ch = UpperByte(ch);
    }
    // The field is full at column 28 after 20 characters, or at column 67 after 40 hex digits;
    // further keys are ignored.
    if (col >= field.end) return;
    PutChar(state.screen, col, field.row, ch);
    ++col;
}

// The other field is cleared first because the derivation writes only as many cells as the pattern
// fills; a shortened pattern would leave its old tail behind.
void DeriveOtherField(ProgramState& state, const SearchField& field) {
    if (field.hex) {
        ClearField(state, CharField(state));
        HexFieldToChars(state);
    } else {
        ClearField(state, HexField(state));
        CharFieldToHex(state);
    }
}

}  // namespace

SearchField HexField(const ProgramState& state) {
    return SearchField{kFieldStartCol, kHexFieldEndCol, state.geo.SearchHexFieldRow, true};
}

SearchField CharField(const ProgramState& state) {
    return SearchField{kFieldStartCol, kCharFieldEndCol, state.geo.SearchCharFieldRow, false};
}

uint8_t ZeroByteAttr(const ProgramState& state) {
    return state.monochrome ? kZeroByteMonoAttr : kZeroByteColourAttr;
}

bool IsEmptyFieldCell(const ProgramState& state, int col, int row) {
    const Cell cell = CellAt(state.screen, col, row);
    return cell.ch == 0 && cell.attr == state.scheme.AttrField;
}

KeyCode SearchBoxClick(ProgramState& state, int col, int row, bool right) {
    if (right) return key::Enter;
    // Only the field not being edited reacts, its end column included; a left click elsewhere
    // gives no key.
    const SearchField idle = state.search.ActiveField == 1 ? CharField(state) : HexField(state);
    return row == idle.row && col >= idle.start && col <= idle.end ? key::Tab : key::None;
}

void SearchCommand(ProgramState& state) {
    SearchTarget& s = state.search;
    OpenBox(state, Modal::Search, BoxBar::Switch, PlaceOfTemplate<SearchTemplate>, SearchBoxClick);
    // Makes RunSearch start at distance 0, so the bytes under the cursor can be the hit. RunSearch
    // then resets it, and a repeated search starts one byte further on.
    s.SearchFromCursor = true;
    // A step to the previous difference leaves this true, so it is reset here.
    s.SearchBackward = false;
    DrawSearchBox(state);
    s.TargetUnset = true;
    ClearField(state, HexField(state));
    ClearField(state, CharField(state));
    // The character field is filled first, zero bytes marked, because the hex field is derived
    // from its cells.
    PrefillFromTypedPattern(state);
    CharFieldToHex(state);
    LineCursor(state);
    MouseShow(state);

    EditResult result;
    do {
        result = EditSearchField(state, s.ActiveField == 1 ? HexField(state) : CharField(state));
        if (result == EditResult::Tab || result == EditResult::ShiftTab) {
            // ActiveField is 0 or 1, so both keys simply swap the fields.
            s.ActiveField = 1 - s.ActiveField;
        }
    } while (result != EditResult::Esc && result != EditResult::Enter);

    // The pattern exists only in the screen cells, so it must be read before CloseBox takes the
    // box away.
    TakePattern(state);
    if (result == EditResult::Enter) SetPatternTarget(state);
    HideCursor(state);
    // The bar comes back with the screen; the search that follows runs over the browsing screen.
    CloseBox(state, BoxBar::Keep);
    if (result == EditResult::Enter) {
        // Without this RunSearch would stop at its no-target message. An empty pattern still ends
        // there, through PatternLength 0.
        s.TargetUnset = false;
        state.ModalState = Modal::Search;
        RunSearch(state);
    }
    state.ModalState = Modal::Browsing;
    state.screen.text_attr = state.scheme.AttrTitle;
}

void DrawSearchBox(ProgramState& state) {
    MouseHide(state);
    DrawBox(state, SearchTemplate(), state.scheme.AttrBox);
    state.screen.text_attr = state.scheme.AttrBox;
    WriteHeading(state);
    state.screen.text_attr = state.scheme.AttrField;
    MouseShow(state);
}

EditResult EditSearchField(ProgramState& state, const SearchField& given) {
    SearchField field = given;
    int col = PlaceFieldCursor(state, field);
    EditResult result = EditResult::None;
    do {
        // Between keys the cursor rests on a digit cell, or at the end of a full hex field.
        if (field.hex && OnSeparator(col) && col < field.end) {
            ++col;
            ConsoleGoto(state.screen, col, field.row);
        }
        const KeyCode code = ReadKeyCode(state);
        if (code == key::Resize) {
            // The box moved with the middle row; both fields came along as they were.
            RedrawForResize(state);
            // Only the row can change, so col stays valid. The result is still None, so the
            // continue goes on to the next key.
            field = field.hex ? HexField(state) : CharField(state);
            ConsoleGoto(state.screen, col, field.row);
            continue;
        }
        MouseHide(state);
        if (code == key::Esc) {
            result = EditResult::Esc;
        } else if (code == key::Enter) {
            result = EditResult::Enter;
        } else if (code == key::Tab) {
            result = EditResult::Tab;
        } else if (code == key::ShiftTab) {
            result = EditResult::ShiftTab;
        } else if (code == key::Backspace) {
            Backspace(state, field, col);
        } else if (code >= 1 && code <= 255) {
            // Code 0 is excluded, so a zero byte can be entered only as 00 in the hex field.
            TypeCharacter(state, field, col, static_cast<uint8_t>(code));
        }
        // Done for Esc, Enter and Tab too, so the character field matches the hex field when
        // TakePattern reads it.
        DeriveOtherField(state, field);
        // CharFieldToHex moves the console cursor through the hex row, so it is put back here.
        ConsoleGoto(state.screen, col, field.row);
        MouseShow(state);
    } while (result == EditResult::None);
    return result;
}

int PlaceFieldCursor(ProgramState& state, const SearchField& field) {
    // Walks down from the end, passing separators as empty cells. With "41" in the hex field it
    // stops at column 10 and the next line moves to 11; an empty field gives its start column.
    int col = field.end;
    while (col > field.start && IsEmptyFieldCell(state, col - 1, field.row)) --col;
    if (field.hex && OnSeparator(col) && col < field.end) ++col;
    ConsoleGoto(state.screen, col, field.row);
    return col;
}

void HexFieldToChars(ProgramState& state) {
    const SearchField hex = HexField(state);
    const SearchField chars = CharField(state);
    std::string digits = FieldText(state, hex.start, hex.end, hex.row);
    // A lone last digit is the low digit of a final byte.
    if (digits.size() % 2 == 1) digits.insert(digits.size() - 1, 1, '0');
    // Three digits "412" have become "4102" by now, giving two bytes, 41 and 02.
    const int bytes = std::min(static_cast<int>(digits.size() / 2), kMaxPatternLength);
    for (int k = 0; k < bytes; ++k) {
        const uint8_t value =
            HexPairValue(std::string_view(digits).substr(static_cast<size_t>(2 * k), 2));
        const int col = chars.start + k;
        if (value != 0) {
            PutChar(state.screen, col, chars.row, value);
        } else {
            // A plain NUL in AttrField would read as empty and cut the pattern short here.
            PutCell(state.screen, col, chars.row, 0, ZeroByteAttr(state));
        }
    }
}

void CharFieldToHex(ProgramState& state) {
    const SearchField hex = HexField(state);
    const SearchField chars = CharField(state);
    ConsoleGoto(state.screen, hex.start, hex.row);
    for (int col = chars.start; col <= chars.end; ++col) {
        if (IsEmptyFieldCell(state, col, chars.row)) continue;
        ConsoleWrite(state.screen, HexByte(CharAt(state.screen, col, chars.row)));
        // The NUL separator takes the console attribute, which DrawSearchBox left at AttrField, so
        // it counts as empty. Each byte advances three columns, and 20 bytes end exactly at column
        // 67.
        ConsoleWriteChar(state.screen, 0);
    }
}

uint8_t HexPairValue(std::string_view digits) {
    const auto digit = [](char c) { return HexDigitValue(static_cast<uint8_t>(c)); };
    if (digits.empty()) return 0;
    if (digits.size() == 1) return static_cast<uint8_t>(digit(digits[0]));
    // "4F" gives 16 * 4 + 15 = 79.
    return static_cast<uint8_t>(16 * digit(digits[0]) + digit(digits[1]));
}
