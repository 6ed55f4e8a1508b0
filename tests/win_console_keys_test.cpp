// Console key records to key codes: records as Windows sends them and as wine's terminal
// console does (no ENHANCED_KEY, Esc with no character), modifiers, AltGr and CP437.
#include "host/win_console_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Passes hand-made key records to KeyCodeOfKeyRecord and checks the code that comes back. Most
// tests are tables of KeyCase rows run by ExpectCodes, which can add a flag to the state of every
// row, so that one table serves both kinds of console. The rows fix the order of the decisions:
// some keys are known by their virtual key whatever the character says, the others by the CP437
// byte of their character. key::None stands for a record that gives no key, key::Unknown for Alt
// with a character.
KEY_EVENT_RECORD KeyDown(WORD virtual_key, wchar_t character, DWORD state = 0) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = TRUE;
    record.wRepeatCount = 1;
    record.wVirtualKeyCode = virtual_key;
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = state;
    return record;
}

// The first member only names the row in a failure message; the next three go into the record and
// the last is the code expected from it.
struct KeyCase {
    const char* what;
    WORD virtual_key;
    wchar_t character;
    DWORD state;
    KeyCode code;
};

// A wrong row does not stop the loop, so one run names every row that fails. The extra bits are
// added to the row's own modifiers and do not replace them.
void ExpectCodes(const KeyCase* cases, size_t count, DWORD extra_state = 0) {
    for (size_t i = 0; i < count; ++i) {
        const KeyCase& c = cases[i];
        EXPECT_EQ(KeyCodeOfKeyRecord(KeyDown(c.virtual_key, c.character, c.state | extra_state)),
                  c.code)
            << c.what << (extra_state != 0 ? " with ENHANCED_KEY" : "");
    }
}

constexpr DWORD kShift = SHIFT_PRESSED;
// Left and right Ctrl are separate bits, as are the two Alts, and must work alike: Ctrl-Up gives
// 397 with either Ctrl.
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kRightCtrl = RIGHT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED;

// The keys with no character, as both kinds of console send them.
constexpr KeyCase kScanKeys[] = {
    {"F1", VK_F1, 0, 0, 315},
    {"F2", VK_F2, 0, 0, 316},
    {"F3", VK_F3, 0, 0, 317},
    {"F4", VK_F4, 0, 0, 318},
    {"F5", VK_F5, 0, 0, 319},
    {"F6", VK_F6, 0, 0, 320},
    {"F7", VK_F7, 0, 0, 321},
    {"F8", VK_F8, 0, 0, 322},
    {"F9", VK_F9, 0, 0, 323},
    {"F10", VK_F10, 0, 0, 324},
    {"Shift-F1", VK_F1, 0, kShift, 340},
    {"Shift-F2", VK_F2, 0, kShift, 341},
    {"Shift-F3", VK_F3, 0, kShift, 342},
    {"Shift-F4", VK_F4, 0, kShift, 343},
    {"Shift-F5", VK_F5, 0, kShift, 344},
    {"Shift-F6", VK_F6, 0, kShift, 345},
    {"Shift-F7", VK_F7, 0, kShift, 346},
    {"Shift-F8", VK_F8, 0, kShift, 347},
    {"Shift-F9", VK_F9, 0, kShift, 348},
    {"Shift-F10", VK_F10, 0, kShift, 349},
    {"Ctrl-F1", VK_F1, 0, kCtrl, 350},
    {"Alt-F10", VK_F10, 0, kAlt, 369},
    {"F11", VK_F11, 0, 0, 389},
    {"Shift-F12", VK_F12, 0, kShift, 392},
    {"Home", VK_HOME, 0, 0, 327},
    {"Up", VK_UP, 0, 0, 328},
    {"PgUp", VK_PRIOR, 0, 0, 329},
    {"Left", VK_LEFT, 0, 0, 331},
    {"Right", VK_RIGHT, 0, 0, 333},
    {"End", VK_END, 0, 0, 335},
    {"Down", VK_DOWN, 0, 0, 336},
    {"PgDn", VK_NEXT, 0, 0, 337},
    {"Ins", VK_INSERT, 0, 0, 338},
    {"Del", VK_DELETE, 0, 0, 339},
    {"Shift-Home", VK_HOME, 0, kShift, 327},
    {"Shift-Del", VK_DELETE, 0, kShift, 339},
    {"Ctrl-Left", VK_LEFT, 0, kCtrl, 371},
    {"Ctrl-Right", VK_RIGHT, 0, kCtrl, 372},
    {"Ctrl-End", VK_END, 0, kCtrl, 373},
    {"Ctrl-PgDn", VK_NEXT, 0, kCtrl, 374},
    {"Ctrl-Home", VK_HOME, 0, kCtrl, 375},
    {"Ctrl-PgUp", VK_PRIOR, 0, kCtrl, 388},
    {"Ctrl-Up", VK_UP, 0, kCtrl, 397},
    {"Ctrl-Down", VK_DOWN, 0, kCtrl, 401},
    {"right Ctrl-Up", VK_UP, 0, kRightCtrl, 397},
    {"Ctrl-Shift-Home", VK_HOME, 0, kCtrl | kShift, 375},
    {"Alt-Home", VK_HOME, 0, kAlt, 407},
};

// The table also fixes which modifier counts. Shift changes the function keys (F1 315, Shift-F1
// 340) but not Home, which stays 327; Ctrl makes Home 375, and Ctrl with Shift gives 375 too, so
// Ctrl goes before Shift.
TEST(ConsoleKeysTest, KeysWithoutCharacterGiveTheirScanCodes) {
    ExpectCodes(kScanKeys, std::size(kScanKeys));
}

// Windows sets ENHANCED_KEY on the grey cursor keys and wine's terminal console does not, so the
// flag must make no difference to the code.
TEST(ConsoleKeysTest, GreyKeysGiveTheKeypadCodesWithEnhancedKeySet) {
    ExpectCodes(kScanKeys, std::size(kScanKeys), ENHANCED_KEY);
}

// The code is the character's CP437 byte, not its Unicode value: U+00E4 gives 0x84. A character
// without a byte there gives None. So does the smiley: its byte is 0x01, which as a key would mean
// Ctrl-A. Shift-Tab and Esc go by the virtual key, since Tab has the same character with and
// without Shift, and Esc may come with none.
TEST(ConsoleKeysTest, CharactersAndTheKeysThatOverrideThem) {
    // AltGr arrives as Ctrl and Alt together. With a character present that pair means the
    // character itself, so Q with '@' gives '@' and not a Ctrl or Alt key. Alt without Ctrl gives
    // Unknown, even where the character has no CP437 byte; the same euro sign under AltGr gives
    // None.
    const KeyCase cases[] = {
        {"a", 'A', L'a', 0, 'a'},
        {"capital A", 'A', L'A', kShift, 'A'},
        {"Enter", VK_RETURN, L'\r', 0, 13},
        {"grey Enter", VK_RETURN, L'\r', ENHANCED_KEY, 13},
        {"Backspace", VK_BACK, L'\b', 0, 8},
        {"Tab", VK_TAB, L'\t', 0, 9},
        {"Shift-Tab", VK_TAB, L'\t', kShift, 271},
        {"Esc as Windows sends it", VK_ESCAPE, 0x1B, 0, 27},
        {"Esc as wine's terminal console sends it", VK_ESCAPE, 0, 0, 27},
        {"Ctrl-C", 'C', 0x03, kCtrl, 3},
        {"Ctrl-Z", 'Z', 0x1A, kCtrl, 26},
        {"space", VK_SPACE, L' ', 0, 32},
        {"grey plus", VK_ADD, L'+', 0, '+'},
        {"keypad 7 with NumLock", VK_NUMPAD7, L'7', NUMLOCK_ON, '7'},
        {"keypad 7 without NumLock", VK_HOME, 0, 0, 327},
        {"a umlaut", 0xDE, L'\u00E4', 0, 0x84},
        {"pound sign", '3', L'\u00A3', kShift, 0x9C},
        {"Greek beta as sharp s", 0xDB, L'\u00DF', 0, 0xE1},
        {"no CP437 glyph (euro sign)", 'E', L'\u20AC', 0, key::None},
        {"a picture of a control byte (smiley)", 0, L'\u263A', 0, key::None},
        {"a surrogate half", VK_PACKET, 0xD83D, 0, key::None},
        {"AltGr euro sign: no glyph", 'E', L'\u20AC', kCtrl | RIGHT_ALT_PRESSED, key::None},
        {"AltGr at sign", 'Q', L'@', kCtrl | RIGHT_ALT_PRESSED, '@'},
        {"AltGr backslash", VK_OEM_4, L'\\', kRightCtrl | kAlt, '\\'},
        {"AltGr braces", '7', L'{', kCtrl | RIGHT_ALT_PRESSED, '{'},
        {"Alt-x", 'X', L'x', kAlt, key::Unknown},
        {"Alt with an unusable character", 'X', L'\u20AC', kAlt, key::Unknown},
    };
    ExpectCodes(cases, std::size(cases));
}

// Key-ups are tried both with a character and with a key known by its virtual key, since the two
// are decoded differently and neither may slip through.
TEST(ConsoleKeysTest, KeyUpAndModifierAloneAndUnusableRecordsGiveNothing) {
    KEY_EVENT_RECORD up = KeyDown('A', L'a');
    // The record still holds its character, so only this flag tells it from a press.
    up.bKeyDown = FALSE;
    EXPECT_EQ(KeyCodeOfKeyRecord(up), key::None);
    KEY_EVENT_RECORD f4_up = KeyDown(VK_F4, 0);
    f4_up.bKeyDown = FALSE;
    EXPECT_EQ(KeyCodeOfKeyRecord(f4_up), key::None);
    // The modifiers' own records have their bit set but no character. Alt by itself must therefore
    // give None, not the Unknown that Alt with a character gives.
    const KeyCase cases[] = {
        {"Shift", VK_SHIFT, 0, kShift, key::None},
        {"left Shift", VK_LSHIFT, 0, kShift, key::None},
        {"Ctrl", VK_CONTROL, 0, kCtrl, key::None},
        {"Alt", VK_MENU, 0, kAlt, key::None},
        {"AltGr's own record", VK_MENU, 0, kCtrl | RIGHT_ALT_PRESSED, key::None},
        {"Caps Lock", VK_CAPITAL, 0, CAPSLOCK_ON, key::None},
        {"Windows key", VK_LWIN, 0, 0, key::None},
        // What wine's terminal console makes of Home and End as tmux sends them.
        {"virtual key 0 with no character", 0, 0, 0, key::None},
    };
    ExpectCodes(cases, std::size(cases));
}

// Only the Shift bit counts: other modifiers, the locks and ENHANCED_KEY neither set the state nor
// hide it.
TEST(ConsoleKeysTest, ShiftStateComesFromTheControlKeyState) {
    EXPECT_EQ(ShiftStateOf(0), ShiftState::Up);
    EXPECT_EQ(ShiftStateOf(SHIFT_PRESSED), ShiftState::Down);
    EXPECT_EQ(ShiftStateOf(SHIFT_PRESSED | LEFT_CTRL_PRESSED | NUMLOCK_ON), ShiftState::Down);
    EXPECT_EQ(ShiftStateOf(LEFT_CTRL_PRESSED | CAPSLOCK_ON | ENHANCED_KEY), ShiftState::Up);
}

}  // namespace
