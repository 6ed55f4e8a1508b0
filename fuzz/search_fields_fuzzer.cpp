// Fuzz target: the search box's two fields (commands/search_dialog.h): HexFieldToChars,
// CharFieldToHex, HexPairValue, and typing in the fields with EditSearchField.
//
// Input: a choice byte (bit 0 monochrome, bit 1 the hex field active first, bits 2-4 the row
// count), the pattern's length (mod 21) and its bytes, then the keys (TakeKeys in
// fuzz_support.h); their low four bits are also the digits put into the hex field. The parts
// share one fresh state per input; each starts from the search box drawn with both fields empty.
// Checks:
//   - characters to hex and back: the pattern in the character field (zero bytes in
//     ZeroByteAttr) becomes its two-digit upper-case pairs with an empty separator after each,
//     in AttrField; HexPairValue of each pair is its byte; derived back into the cleared
//     character field it is the same cells; nothing outside the field written into changes;
//   - hex to characters and back: up to 40 digits typed into the hex field's digit cells become
//     their pairs' bytes (a lone last digit the low digit of a last byte), zero bytes in
//     ZeroByteAttr, the rest of the field empty; derived back they are the digits, padded; a
//     lone digit's HexPairValue is its value, an empty text's 0;
//   - typing: between any two keys, nothing outside the two fields differs from the box as
//     drawn; the hex field holds upper-case digits only, on its digit cells, from its start
//     without a hole; the character field holds a run of filled cells from its start (a zero
//     byte in ZeroByteAttr) and nothing after it, its column 28 never written; the two fields
//     spell the same bytes; the cursor is in the active field; Backspace took the last digit or
//     byte of the field it was typed in, a character went to its end while it had room (in the
//     hex field only a hex digit, upper-cased), and no other key changed it; each edit ends on
//     the key that ends it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/search_dialog.h"
#include "fuzz_host.h"
#include "fuzz_support.h"
#include "system/dialog_boxes.h"
#include "system/number_text.h"

namespace {

constexpr int kMaxBytes = 20;
constexpr std::array<int, 8> kRowChoices = {20, 21, 24, 25, 43, 50, 100, 255};

struct Setup {
    int rows;
    bool monochrome;
    bool hex_first;
};

// The column of the i-th digit of the hex field.
int DigitCol(int i) { return kFieldStartCol + 3 * (i / 2) + i % 2; }

bool IsUpperHexDigit(uint8_t ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); }

// A fresh state with the box drawn and both fields empty, as SearchCommand leaves them.
std::unique_ptr<FuzzHost> BoxWithEmptyFields(const Setup& setup) {
    std::unique_ptr<FuzzHost> host = MakeFuzzHost(setup.rows, setup.monochrome);
    ProgramState& state = *host->state;
    DrawSearchBox(state);
    FUZZ_CHECK(state.screen.text_attr == state.scheme.AttrField);
    for (const SearchField& field : {HexField(state), CharField(state)}) {
        FillCells(state, 0, state.scheme.AttrField, field.start, field.end, field.row);
    }
    return host;
}

CellSpan SpanOf(const SearchField& field) { return CellSpan{field.row, field.start, field.end}; }

// The character-field cell a pattern byte stands in.
Cell PatternCell(const ProgramState& state, uint8_t byte) {
    return byte == 0 ? Cell{0, ZeroByteAttr(state)} : Cell{byte, state.scheme.AttrField};
}

void PutPattern(ProgramState& state, const std::vector<uint8_t>& pattern) {
    const SearchField chars = CharField(state);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const Cell cell = PatternCell(state, pattern[i]);
        PutCell(state.screen, chars.start + static_cast<int>(i), chars.row, cell.ch, cell.attr);
    }
}

// The hex field holds the pairs of `bytes` and nothing else.
void CheckHexFieldHolds(const ProgramState& state, const std::vector<uint8_t>& bytes) {
    const SearchField hex = HexField(state);
    const Cell empty{0, state.scheme.AttrField};
    std::vector<Cell> expected(static_cast<size_t>(hex.end - hex.start + 1), empty);
    for (size_t k = 0; k < bytes.size(); ++k) {
        const std::string pair = HexByte(bytes[k]);
        FUZZ_CHECK(pair.size() == 2 && IsUpperHexDigit(pair[0]) && IsUpperHexDigit(pair[1]));
        FUZZ_CHECK(HexPairValue(pair) == bytes[k]);
        expected[3 * k] = Cell{static_cast<uint8_t>(pair[0]), empty.attr};
        expected[3 * k + 1] = Cell{static_cast<uint8_t>(pair[1]), empty.attr};
    }
    for (int col = hex.start; col <= hex.end; ++col) {
        FUZZ_CHECK(CellOf(state.screen, col, hex.row) ==
                   expected[static_cast<size_t>(col - hex.start)]);
    }
}

// The character field holds `bytes` and nothing else.
void CheckCharFieldHolds(const ProgramState& state, const std::vector<uint8_t>& bytes) {
    const SearchField chars = CharField(state);
    for (int col = chars.start; col <= chars.end; ++col) {
        const size_t k = static_cast<size_t>(col - chars.start);
        const Cell expected =
            k < bytes.size() ? PatternCell(state, bytes[k]) : Cell{0, state.scheme.AttrField};
        FUZZ_CHECK(CellOf(state.screen, col, chars.row) == expected);
    }
}

// Each part starts from `box`, the screen with the box drawn and both fields empty.
void CharactersToHexAndBack(ProgramState& state, const TextScreen& box,
                            const std::vector<uint8_t>& pattern) {
    state.screen = box;
    PutPattern(state, pattern);
    const TextScreen before = state.screen;
    CharFieldToHex(state);
    CheckHexFieldHolds(state, pattern);
    FUZZ_CHECK(SameCellsOutside(before, state.screen, {SpanOf(HexField(state))}));

    const SearchField chars = CharField(state);
    FillCells(state, 0, state.scheme.AttrField, chars.start, chars.end, chars.row);
    HexFieldToChars(state);
    CheckCharFieldHolds(state, pattern);
    FUZZ_CHECK(SameCellsOutside(before, state.screen, {SpanOf(HexField(state))}));
}

// The bytes hex digits spell, a lone last digit the low digit of the last byte.
std::vector<uint8_t> BytesOfDigits(std::string digits) {
    if (digits.size() % 2 == 1) digits.insert(digits.size() - 1, 1, '0');
    std::vector<uint8_t> bytes;
    for (size_t k = 0; k < digits.size(); k += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(k, 2), nullptr, 16)));
    }
    return bytes;
}

void HexToCharactersAndBack(ProgramState& state, const TextScreen& box, const std::string& digits) {
    state.screen = box;
    const SearchField hex = HexField(state);
    for (size_t i = 0; i < digits.size(); ++i) {
        PutChar(state.screen, DigitCol(static_cast<int>(i)), hex.row,
                static_cast<uint8_t>(digits[i]));
    }
    const std::vector<uint8_t> bytes = BytesOfDigits(digits);
    if (digits.size() % 2 == 1) {
        FUZZ_CHECK(HexPairValue(digits.substr(digits.size() - 1)) == bytes.back());
    }
    FUZZ_CHECK(HexPairValue("") == 0);
    const TextScreen before = state.screen;
    HexFieldToChars(state);
    CheckCharFieldHolds(state, bytes);
    FUZZ_CHECK(SameCellsOutside(before, state.screen, {SpanOf(CharField(state))}));

    FillCells(state, 0, state.scheme.AttrField, hex.start, hex.end, hex.row);
    CharFieldToHex(state);
    CheckHexFieldHolds(state, bytes);
}

// The digits in the hex field, checking its shape on the way.
std::string HexFieldDigits(const ProgramState& state) {
    const SearchField hex = HexField(state);
    std::string digits;
    bool ended = false;
    for (int i = 0; DigitCol(i) <= hex.end; ++i) {
        const uint8_t ch = CellOf(state.screen, DigitCol(i), hex.row).ch;
        if (ch == 0) {
            ended = true;
            continue;
        }
        FUZZ_CHECK(!ended && IsUpperHexDigit(ch));
        digits.push_back(static_cast<char>(ch));
    }
    for (int col = hex.start; col <= hex.end; ++col) {
        const Cell cell = CellOf(state.screen, col, hex.row);
        FUZZ_CHECK(cell.attr == state.scheme.AttrField);
        if ((col - hex.start) % 3 == 2) FUZZ_CHECK(cell.ch == 0);
    }
    return digits;
}

// The bytes the character field spells, checking its shape on the way.
std::vector<uint8_t> CharFieldBytes(const ProgramState& state) {
    const SearchField chars = CharField(state);
    const Cell empty{0, state.scheme.AttrField};
    std::vector<uint8_t> bytes;
    int col = chars.start;
    for (; col <= chars.end && !(CellOf(state.screen, col, chars.row) == empty); ++col) {
        const Cell cell = CellOf(state.screen, col, chars.row);
        FUZZ_CHECK(cell == PatternCell(state, cell.ch));
        bytes.push_back(cell.ch);
    }
    FUZZ_CHECK(bytes.size() <= static_cast<size_t>(kMaxBytes));
    for (; col <= chars.end; ++col) FUZZ_CHECK(CellOf(state.screen, col, chars.row) == empty);
    return bytes;
}

// What typing in the box has led to so far: the fields as the last wait for a key found them,
// and which one was active then.
struct Typing {
    const FuzzHost* host = nullptr;
    const TextScreen* drawn = nullptr;
    bool hex_active = false;
    bool last_hex_active = false;
    std::string last_digits;
    std::vector<uint8_t> last_bytes;
};

bool IsTypedCharacter(KeyCode key) {
    return key >= 1 && key <= 255 && key != key::Esc && key != key::Enter && key != key::Tab &&
           key != key::Backspace;
}

bool IsHexDigitKey(KeyCode key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f');
}

// The field the key was typed in lost its last digit or byte to Backspace, took a typed
// character at its end while it had room (in the hex field only a hex digit, upper-cased), and
// did not change on any other key.
void CheckTypedKey(const Typing& t, KeyCode key, const std::string& digits,
                   const std::vector<uint8_t>& bytes) {
    // Ctrl-Z is taken by the key reader (the program is suspended) and types nothing.
    if (key == key::CtrlZ) {
        FUZZ_CHECK(digits == t.last_digits && bytes == t.last_bytes);
        return;
    }
    if (t.last_hex_active) {
        std::string expected = t.last_digits;
        if (key == key::Backspace && !expected.empty()) expected.pop_back();
        if (IsTypedCharacter(key) && IsHexDigitKey(key) && expected.size() < 2 * kMaxBytes) {
            expected.push_back(static_cast<char>(key >= 'a' ? key - 'a' + 'A' : key));
        }
        FUZZ_CHECK(digits == expected);
    } else {
        std::vector<uint8_t> expected = t.last_bytes;
        if (key == key::Backspace && !expected.empty()) expected.pop_back();
        if (IsTypedCharacter(key) && expected.size() < static_cast<size_t>(kMaxBytes)) {
            expected.push_back(static_cast<uint8_t>(key));
        }
        FUZZ_CHECK(bytes == expected);
    }
}

void CheckBetweenKeys(Typing& t, const ProgramState& state) {
    const SearchField hex = HexField(state);
    const SearchField chars = CharField(state);
    FUZZ_CHECK(SameCellsOutside(*t.drawn, state.screen, {SpanOf(hex), SpanOf(chars)}));
    const std::string digits = HexFieldDigits(state);
    const std::vector<uint8_t> bytes = CharFieldBytes(state);
    FUZZ_CHECK(BytesOfDigits(digits) == bytes);
    const SearchField& active = t.hex_active ? hex : chars;
    FUZZ_CHECK(state.screen.cursor_row == active.row);
    FUZZ_CHECK(state.screen.cursor_col >= active.start && state.screen.cursor_col <= active.end);
    if (t.host->keys_used > 0) CheckTypedKey(t, t.host->keys[t.host->keys_used - 1], digits, bytes);
    t.last_hex_active = t.hex_active;
    t.last_digits = digits;
    t.last_bytes = bytes;
}

// Opens the fields as SearchCommand does (pre-filled with the pattern) and types the keys,
// switching fields on Tab and Shift-Tab, until Esc, Enter or the end of the keys.
void TypeInTheBox(FuzzHost* host, const TextScreen& box, bool hex_first,
                  const std::vector<uint8_t>& pattern, std::vector<KeyCode> keys) {
    ProgramState& state = *host->state;
    state.screen = box;
    PutPattern(state, pattern);
    CharFieldToHex(state);
    LineCursor(state);
    Typing typing;
    typing.host = host;
    typing.drawn = &box;
    typing.hex_active = hex_first;
    host->keys = std::move(keys);
    host->before_key = [&typing](const ProgramState& s) { CheckBetweenKeys(typing, s); };
    try {
        for (;;) {
            const EditResult result =
                EditSearchField(state, typing.hex_active ? HexField(state) : CharField(state));
            FUZZ_CHECK(host->keys_used > 0);
            const KeyCode last = host->keys[host->keys_used - 1];
            const bool matches = (result == EditResult::Esc && last == key::Esc) ||
                                 (result == EditResult::Enter && last == key::Enter) ||
                                 (result == EditResult::Tab && last == key::Tab) ||
                                 (result == EditResult::ShiftTab && last == key::ShiftTab);
            FUZZ_CHECK(matches);
            if (result == EditResult::Esc || result == EditResult::Enter) break;
            typing.hex_active = !typing.hex_active;
        }
    } catch (const FuzzKeysExhausted&) {
        return;
    }
    CheckBetweenKeys(typing, state);  // what the closing key left
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in{data, size, 0};
    const uint8_t choice = TakeByte(in);
    const Setup setup{kRowChoices[(choice >> 2) & 7], (choice & 1) != 0, (choice & 2) != 0};
    const std::vector<uint8_t> pattern = TakeBytes(in, TakeByte(in) % (kMaxBytes + 1));
    const size_t keys_start = in.next;

    std::unique_ptr<FuzzHost> host = BoxWithEmptyFields(setup);
    const TextScreen box = host->state->screen;
    CharactersToHexAndBack(*host->state, box, pattern);

    std::string digits;
    for (size_t i = keys_start; i < size && digits.size() < 2 * kMaxBytes; ++i) {
        digits.push_back("0123456789ABCDEF"[data[i] & 15]);
    }
    HexToCharactersAndBack(*host->state, box, digits);

    TypeInTheBox(host.get(), box, setup.hex_first, pattern, TakeKeys(in));
    return 0;
}
