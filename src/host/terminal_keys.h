// Terminal input as key and mouse events.
//
// ncurses hands over input as items: a character (a Unicode code point) or the code of a key
// sequence it recognised. DecodeEvent turns the next item, plus any that follow it at once, into
// one event. A sequence ncurses does not know arrives as Esc followed at once by its bytes; it
// is read to its end (CSI: parameter and intermediate bytes, then a final byte 40h-7Eh; SS3: one
// byte; Alt plus a key: that key). An SGR mouse report (CSI < B ; X ; Y, then M for a press or
// motion, m for a release) becomes a mouse event, and so does the older report of a terminal
// that cannot give SGR coordinates (CSI M and three bytes: button, column and row, each plus
// 32); any other such sequence is key::Unknown, so that no unknown sequence can act as Esc or
// type letters. An entry whose kmous names one of the two introducers makes ncurses hand that
// introducer over as a key code of its own, the rest following as characters: the map knows
// those codes, and the report is read on from there just the same, after an Esc as well (as a
// report in characters is). An Esc with nothing right behind it is Esc.
//
// The decoding itself is pure: the recognised sequences' codes come in a KeyDecodeMap, and the
// items that follow at once come from an InputStream. SetUpTerminalKeys is the one part that
// talks to ncurses: it teaches the terminal's entry the xterm sequences it lacks and builds the
// map from the entry's own codes, which differ between entries.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_event.h"
#include "host/key_codes.h"

// One item from wget_wch: a recognised key sequence's code, or a character.
struct InputItem {
    bool is_key_code = false;
    uint32_t value = 0;
    bool operator==(const InputItem&) const = default;
};

constexpr InputItem CharItem(char32_t c) { return InputItem{false, static_cast<uint32_t>(c)}; }
constexpr InputItem KeyItem(int code) { return InputItem{true, static_cast<uint32_t>(code)}; }

struct CursesKeyMapping {
    int curses_code = 0;
    KeyCode key = key::Unknown;
};

// The codes of the key sequences the terminal's entry knows, found at run time; searched before
// the fixed codes every entry shares (arrows, KEY_F(1) ..., KEY_BTAB).
struct KeyDecodeMap {
    std::vector<CursesKeyMapping> bindings;
    int mouse_sgr_code = 0;  // the code ncurses gives for CSI <, 0 when it gives none
    int mouse_x10_code = 0;  // the code ncurses gives for CSI M, 0 when it gives none
};

// The items that follow the one being decoded. Items put back come first; then `poll`. Asked
// for the item right after an Esc, `poll` gives one only when it is already waiting; asked for a
// later item of a sequence (in_sequence), it may wait as long as the bytes of one sequence can
// be apart (the Esc delay). Empty: nothing more.
struct InputStream {
    std::deque<InputItem> put_back;
    std::function<std::optional<InputItem>(bool in_sequence)> poll;

    std::optional<InputItem> Next(bool in_sequence = false);
    void PutBack(InputItem item) { put_back.push_front(item); }
};

// The KeyCode of a recognised sequence's code; key::Unknown for one the program does not use.
KeyCode KeyCodeOfCursesKey(const KeyDecodeMap& map, int curses_code);
// The KeyCode of a typed character (a code point): ASCII as itself, Backspace (7Fh) as 8, other
// characters as their CP437 byte; key::Unknown when it has none or would read as a control key.
KeyCode KeyCodeOfChar(char32_t c);
// Decodes `first` and whatever follows it at once in `more` into one Key or Mouse event.
HostEvent DecodeEvent(const KeyDecodeMap& map, InputItem first, InputStream& more);
// The same as a KeyCode: a mouse report is key::Unknown.
KeyCode DecodeKey(const KeyDecodeMap& map, InputItem first, InputStream& more);

// The mouse report of an SGR report's parameter bytes ("<B;X;Y") and final byte (M or m);
// false when they are not one. X and Y count from 1; the report's cells count from 0.
bool ParseSgrMouse(std::u32string_view parameters, char32_t final_byte, MouseReport* report);
// The mouse report of the three bytes after CSI M. Such a report does not say which button was
// released: a release is the left button's, the only one whose release the program acts on.
bool ParseX10Mouse(char32_t button, char32_t column, char32_t row, MouseReport* report);

// Shift-F1 arrives as KEY_F(13) on xterm-style entries and as KEY_F(11) on the Linux console.
int ShiftFunctionKeyOffset(const char* terminal_name);

// Needs the ncurses screen set up (newterm) with keypad on: defines the xterm sequences the
// entry lacks and gives the map of the entry's codes.
KeyDecodeMap SetUpTerminalKeys(const char* terminal_name);
