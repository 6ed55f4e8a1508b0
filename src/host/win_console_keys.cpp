// Key records to key codes, by the table of the keys the PC gives scan codes for.
#include "host/win_console_keys.h"

#include "host/cp437.h"

namespace {

// 256 + a BIOS scan code.
constexpr KeyCode Scan(int scan_code) { return static_cast<KeyCode>(256 + scan_code); }

// The codes of one key with each modifier held; 0: the record's character counts instead.
struct ConsoleKeyRow {
    // The search key for RowOf; each virtual key has one row, so the order of the rows does not
    // matter.
    WORD virtual_key;
    // Is 0 for Backspace, Tab and Enter, whose plain press is told by the record's character.
    KeyCode plain;
    // The cursor block repeats its plain codes here, so Shift with an arrow key gives the same
    // code as the arrow alone.
    KeyCode shifted;
    KeyCode ctrl;
    // Is also used when Ctrl or Shift is held along with Alt. Its 0 for VK_CLEAR sends that key on
    // to the character tests.
    KeyCode alt;
};

// clang-format off
constexpr ConsoleKeyRow kConsoleKeys[] = {
    //  key        plain        Shift        Ctrl         Alt
    {VK_ESCAPE,    key::Esc,    key::Esc,    key::Esc,    Scan(0x01)},
    {VK_BACK,      0,           0,           0,           Scan(0x0E)},
    {VK_TAB,       0,           key::ShiftTab, Scan(0x94), Scan(0xA5)},
    {VK_RETURN,    0,           0,           0,           Scan(0x1C)},
    {VK_F1,        Scan(0x3B),  Scan(0x54),  Scan(0x5E),  Scan(0x68)},
    {VK_F2,        Scan(0x3C),  Scan(0x55),  Scan(0x5F),  Scan(0x69)},
    {VK_F3,        Scan(0x3D),  Scan(0x56),  Scan(0x60),  Scan(0x6A)},
    {VK_F4,        Scan(0x3E),  Scan(0x57),  Scan(0x61),  Scan(0x6B)},
    {VK_F5,        Scan(0x3F),  Scan(0x58),  Scan(0x62),  Scan(0x6C)},
    {VK_F6,        Scan(0x40),  Scan(0x59),  Scan(0x63),  Scan(0x6D)},
    {VK_F7,        Scan(0x41),  Scan(0x5A),  Scan(0x64),  Scan(0x6E)},
    {VK_F8,        Scan(0x42),  Scan(0x5B),  Scan(0x65),  Scan(0x6F)},
    {VK_F9,        Scan(0x43),  Scan(0x5C),  Scan(0x66),  Scan(0x70)},
    {VK_F10,       Scan(0x44),  Scan(0x5D),  Scan(0x67),  Scan(0x71)},
    {VK_F11,       Scan(0x85),  Scan(0x87),  Scan(0x89),  Scan(0x8B)},
    {VK_F12,       Scan(0x86),  Scan(0x88),  Scan(0x8A),  Scan(0x8C)},
    {VK_HOME,      Scan(0x47),  Scan(0x47),  Scan(0x77),  Scan(0x97)},
    {VK_UP,        Scan(0x48),  Scan(0x48),  Scan(0x8D),  Scan(0x98)},
    {VK_PRIOR,     Scan(0x49),  Scan(0x49),  Scan(0x84),  Scan(0x99)},
    {VK_LEFT,      Scan(0x4B),  Scan(0x4B),  Scan(0x73),  Scan(0x9B)},
    {VK_CLEAR,     Scan(0x4C),  Scan(0x4C),  Scan(0x8F),  0},
    {VK_RIGHT,     Scan(0x4D),  Scan(0x4D),  Scan(0x74),  Scan(0x9D)},
    {VK_END,       Scan(0x4F),  Scan(0x4F),  Scan(0x75),  Scan(0x9F)},
    {VK_DOWN,      Scan(0x50),  Scan(0x50),  Scan(0x91),  Scan(0xA0)},
    {VK_NEXT,      Scan(0x51),  Scan(0x51),  Scan(0x76),  Scan(0xA1)},
    {VK_INSERT,    Scan(0x52),  Scan(0x52),  Scan(0x92),  Scan(0xA2)},
    {VK_DELETE,    Scan(0x53),  Scan(0x53),  Scan(0x93),  Scan(0xA3)},
};
// clang-format on

constexpr DWORD kAltKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// A linear search of the table. The pointer is into static data and stays valid; letters, digits
// and other keys with no row give nullptr, and the caller then goes by the character.
const ConsoleKeyRow* RowOf(WORD virtual_key) {
    for (const ConsoleKeyRow& row : kConsoleKeys) {
        if (row.virtual_key == virtual_key) return &row;
    }
    return nullptr;
}

// Picks one column, the first held modifier winning: F1 with Ctrl and Alt both down gives 256 +
// 0x68 = 360, not the Ctrl code 350. A result of 0 is no key code but tells the caller to use the
// character.
KeyCode CodeWithModifiers(const ConsoleKeyRow& row, DWORD state) {
    if ((state & kAltKeys) != 0) return row.alt;
    if ((state & kCtrlKeys) != 0) return row.ctrl;
    if ((state & SHIFT_PRESSED) != 0) return row.shifted;
    return row.plain;
}

// A typed character as its key code; key::None when it has none.
KeyCode KeyCodeOfCharacter(wchar_t character) {
    // ASCII passes unchanged, control characters included, so Enter stays 13 and Ctrl-C stays 3.
    // This must come before the glyph lookup, whose results below 20h are dropped.
    if (character < 0x80) return static_cast<KeyCode>(character);
    // For example é, U+00E9, is byte 82h in CP437 and so gives key code 130.
    const int byte = Cp437ByteOf(static_cast<char32_t>(character));
    if (byte < 0x20) return key::None;  // no glyph, or a picture of a control byte
    return static_cast<KeyCode>(byte);
}

}  // namespace

// The order of the tests decides the result: AltGr characters first, then the table, then the
// plain character.
KeyCode KeyCodeOfKeyRecord(const KEY_EVENT_RECORD& record) {
    if (!record.bKeyDown) return key::None;
    const DWORD state = record.dwControlKeyState;
    const wchar_t character = record.uChar.UnicodeChar;
    const bool alt = (state & kAltKeys) != 0;
    const bool alt_gr = alt && (state & kCtrlKeys) != 0;
    // Must come before the table and the Alt test below, which would turn an AltGr character such
    // as @ into key::Unknown. With no character the record goes on, so Ctrl-Alt-F1 still finds its
    // row.
    if (alt_gr && character != 0) return KeyCodeOfCharacter(character);
    // The table goes before the character because some keys bring both: Shift-Tab arrives with
    // character 9 but has to give key::ShiftTab.
    if (const ConsoleKeyRow* row = RowOf(record.wVirtualKeyCode)) {
        const KeyCode code = CodeWithModifiers(*row, state);
        if (code != 0) return code;
    }
    // Tested before Alt, so that pressing Alt by itself gives key::None and not key::Unknown.
    if (character == 0) return key::None;
    if (alt) return key::Unknown;
    return KeyCodeOfCharacter(character);
}

ShiftState ShiftStateOf(DWORD control_key_state) {
    return (control_key_state & SHIFT_PRESSED) != 0 ? ShiftState::Down : ShiftState::Up;
}
