// Key decoding: ncurses items to KeyCodes, and the terminal entry's key codes.
#include "host/terminal_keys.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "host/cp437.h"

namespace {

constexpr char32_t kEscChar = 0x1B;
constexpr char32_t kDeleteChar = 0x7F;

// Codes every entry uses for the same keys.
constexpr std::array<CursesKeyMapping, 27> kFixedKeys = {{
    {KEY_UP, key::Up},
    {KEY_DOWN, key::Down},
    {KEY_LEFT, key::Left},
    {KEY_RIGHT, key::Right},
    {KEY_HOME, key::Home},
    {KEY_END, key::End},
    {KEY_PPAGE, key::PgUp},
    {KEY_NPAGE, key::PgDn},
    {KEY_IC, key::Ins},
    {KEY_DC, key::Del},
    {KEY_BTAB, key::ShiftTab},
    {KEY_ENTER, key::Enter},
    {KEY_BACKSPACE, key::Backspace},
    {KEY_F(1), key::F1},
    {KEY_F(2), key::F2},
    {KEY_F(3), key::F3},
    {KEY_F(4), key::F4},
    {KEY_F(5), key::F5},
    {KEY_F(6), key::F6},
    {KEY_F(7), key::F7},
    {KEY_F(8), key::F8},
    {KEY_F(9), key::F9},
    {KEY_F(10), key::F10},
    // The keypad's corners, on entries that name them.
    {KEY_A1, key::Home},
    {KEY_A3, key::PgUp},
    {KEY_C1, key::End},
    {KEY_C3, key::PgDn},
}};

struct NamedKey {
    const char* name;
    KeyCode key;
};

// Extended terminfo names whose codes ncurses assigns per entry.
constexpr std::array<NamedKey, 8> kExtendedKeys = {{
    {"kLFT5", key::CtrlLeft},
    {"kRIT5", key::CtrlRight},
    {"kUP5", key::CtrlUp},
    {"kDN5", key::CtrlDown},
    {"kHOM5", key::CtrlHome},
    {"kEND5", key::CtrlEnd},
    {"kPRV5", key::CtrlPgUp},
    {"kNXT5", key::CtrlPgDn},
}};

// What xterm-like terminals send for the keys the program uses. Bound only where the entry
// binds nothing to the sequence, they cover the keys an entry lacks (screen-256color has no
// Ctrl-arrows and no Shift-F keys; xterm-256color inside tmux receives Home and End as CSI 1~
// and CSI 4~) and entries that describe an older terminal than the one in use.
constexpr std::array<NamedKey, 44> kXtermSequences = {{
    {"\033[1;5D", key::CtrlLeft}, {"\033[1;5C", key::CtrlRight}, {"\033[1;5A", key::CtrlUp},
    {"\033[1;5B", key::CtrlDown}, {"\033[1;5H", key::CtrlHome},  {"\033[1;5F", key::CtrlEnd},
    {"\033[5;5~", key::CtrlPgUp}, {"\033[6;5~", key::CtrlPgDn},  {"\033[1;2S", key::ShiftF4},
    {"\033[18;2~", key::ShiftF7}, {"\033[21;2~", key::ShiftF10}, {"\033[1~", key::Home},
    {"\033[4~", key::End},        {"\033OH", key::Home},         {"\033OF", key::End},
    {"\033[H", key::Home},        {"\033[F", key::End},          {"\033OM", key::Enter},
    {"\033Ok", key::Plus},        {"\033Om", key::Minus},        {"\033OA", key::Up},
    {"\033OB", key::Down},        {"\033OC", key::Right},        {"\033OD", key::Left},
    {"\033[A", key::Up},          {"\033[B", key::Down},         {"\033[C", key::Right},
    {"\033[D", key::Left},        {"\033[2~", key::Ins},         {"\033[3~", key::Del},
    {"\033[5~", key::PgUp},       {"\033[6~", key::PgDn},        {"\033[Z", key::ShiftTab},
    {"\033OP", key::F1},          {"\033OQ", key::F2},           {"\033OR", key::F3},
    {"\033OS", key::F4},          {"\033[15~", key::F5},         {"\033[17~", key::F6},
    {"\033[18~", key::F7},        {"\033[19~", key::F8},         {"\033[20~", key::F9},
    {"\033[21~", key::F10},       {"\033[17;2~", key::ShiftF6},
}};

bool IsCsiParameterOrIntermediate(char32_t c) { return c >= 0x20 && c <= 0x3F; }
bool IsFinalByte(char32_t c) { return c >= 0x40 && c <= 0x7E; }

// The rest of a control sequence after its introducer, as read.
struct ControlSequence {
    std::u32string parameters;  // parameter and intermediate bytes
    char32_t final_byte = 0;    // 0: cut short or broken
};

// Reads the rest of a control sequence (CSI or SS3) after its introducer: parameter and
// intermediate bytes, then a final byte. An item that cannot belong to it is put
// back; a sequence cut short simply ends.
ControlSequence ReadControlSequence(InputStream& more) {
    ControlSequence sequence;
    while (std::optional<InputItem> item = more.Next(true)) {
        if (item->is_key_code) {
            more.PutBack(*item);
            break;
        }
        if (IsFinalByte(item->value)) {
            sequence.final_byte = item->value;
            break;
        }
        if (!IsCsiParameterOrIntermediate(item->value)) {
            more.PutBack(*item);
            break;
        }
        sequence.parameters.push_back(item->value);
    }
    return sequence;
}

// Reads the three bytes of a report after CSI M; key::Unknown when they are not one.
HostEvent ReadX10Report(InputStream& more) {
    char32_t bytes[3] = {};
    for (char32_t& byte : bytes) {
        std::optional<InputItem> item = more.Next(true);
        if (!item) return KeyEvent(key::Unknown);
        if (item->is_key_code) {
            more.PutBack(*item);
            return KeyEvent(key::Unknown);
        }
        byte = item->value;
    }
    MouseReport report;
    if (!ParseX10Mouse(bytes[0], bytes[1], bytes[2], &report)) return KeyEvent(key::Unknown);
    return MouseEvent(report);
}

// Reads the rest of an SGR report after its introducer CSI <.
HostEvent ReadSgrReport(InputStream& more) {
    ControlSequence sequence = ReadControlSequence(more);
    sequence.parameters.insert(sequence.parameters.begin(), U'<');
    MouseReport report;
    if (!ParseSgrMouse(sequence.parameters, sequence.final_byte, &report)) {
        return KeyEvent(key::Unknown);
    }
    return MouseEvent(report);
}

// The report that follows a mouse report's introducer handed over as the code `code`; nothing
// when the code is no such introducer.
std::optional<HostEvent> ReadReportAfterCode(const KeyDecodeMap& map, int code, InputStream& more) {
    if (map.mouse_sgr_code != 0 && code == map.mouse_sgr_code) return ReadSgrReport(more);
    if (map.mouse_x10_code != 0 && code == map.mouse_x10_code) return ReadX10Report(more);
    return std::nullopt;
}

// Reads what follows an Esc that had something right behind it, `next`, to the sequence's end;
// gives the event it stands for (key::Unknown but for a mouse report).
HostEvent ReadEscapeSequence(const KeyDecodeMap& map, InputItem next, InputStream& more) {
    // Esc Esc ...: Alt with a key that itself sends a sequence.
    while (!next.is_key_code && next.value == kEscChar) {
        std::optional<InputItem> after = more.Next(true);
        if (!after) return KeyEvent(key::Unknown);
        next = *after;
    }
    if (next.is_key_code) {
        // A mouse report's introducer is read on, as it is when it comes first: else the rest
        // of the report would type as characters.
        const std::optional<HostEvent> report =
            ReadReportAfterCode(map, static_cast<int>(next.value), more);
        return report ? *report : KeyEvent(key::Unknown);
    }
    if (next.value == '[' || next.value == 'O') {
        const ControlSequence sequence = ReadControlSequence(more);
        MouseReport report;
        if (next.value == '[' && ParseSgrMouse(sequence.parameters, sequence.final_byte, &report)) {
            return MouseEvent(report);
        }
        if (next.value == '[' && sequence.parameters.empty() && sequence.final_byte == 'M') {
            return ReadX10Report(more);
        }
    }
    // Anything else is Alt with one character, already read.
    return KeyEvent(key::Unknown);
}

// Reads a decimal number of at most five digits from the front of `text`.
bool TakeNumber(std::u32string_view& text, int* number) {
    size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        if (digits == 5) return false;
        value = value * 10 + static_cast<int>(text[digits] - '0');
        ++digits;
    }
    if (digits == 0) return false;
    text.remove_prefix(digits);
    *number = value;
    return true;
}

bool TakeSeparator(std::u32string_view& text) {
    if (text.empty() || text.front() != ';') return false;
    text.remove_prefix(1);
    return true;
}

// Button numbers of both report forms: 0-2 left, middle, right (3: none, or in the older form
// a release); +4 Shift, +8 Alt, +16 Ctrl; +32 motion; +64 the wheel (64 up, 65 down).
constexpr int kButtonBits = 3;
constexpr int kMotionBit = 32;
constexpr int kWheelBit = 64;
constexpr int kUnusedBits = ~(kButtonBits | 4 | 8 | 16 | kMotionBit | kWheelBit);
constexpr char32_t kX10Offset = 32;

// The report of a button number at a cell (counted from 1); false when it is none.
bool ReportOfButtonCode(int code, bool release, int x, int y, MouseReport* report) {
    if (x < 1 || y < 1 || (code & kUnusedBits) != 0) return false;
    MouseReport parsed;
    parsed.col = x - 1;
    parsed.row = y - 1;
    const int button = code & kButtonBits;
    if ((code & kWheelBit) != 0) {
        if (button > 1 || (code & kMotionBit) != 0) return false;  // sideways wheels: unused
        parsed.button = button == 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
        parsed.action = MouseAction::Press;
    } else {
        constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle,
                                            MouseButton::Right, MouseButton::None};
        parsed.button = kButtons[button];
        parsed.action = release                    ? MouseAction::Release
                        : (code & kMotionBit) != 0 ? MouseAction::Motion
                                                   : MouseAction::Press;
        if (parsed.button == MouseButton::None && parsed.action != MouseAction::Motion) {
            return false;
        }
    }
    *report = parsed;
    return true;
}

// Gives the code ncurses bound to a key sequence, binding a free code to it when none is.
int CodeForSequence(const char* sequence) {
    const int bound = key_defined(sequence);
    if (bound > 0) return bound;
    if (bound < 0) return 0;  // a prefix of longer sequences: leave the entry as it is
    for (int code = KEY_MAX + 1; code < KEY_MAX + 4096; ++code) {
        char* in_use = keybound(code, 0);
        if (in_use != nullptr) {
            std::free(in_use);
            continue;
        }
        return define_key(sequence, code) == OK ? code : 0;
    }
    return 0;
}

void AddBinding(KeyDecodeMap& map, int code, KeyCode key) {
    if (code > 0) map.bindings.push_back(CursesKeyMapping{code, key});
}

}  // namespace

std::optional<InputItem> InputStream::Next(bool in_sequence) {
    if (!put_back.empty()) {
        const InputItem item = put_back.front();
        put_back.pop_front();
        return item;
    }
    if (!poll) return std::nullopt;
    return poll(in_sequence);
}

KeyCode KeyCodeOfCursesKey(const KeyDecodeMap& map, int curses_code) {
    for (const CursesKeyMapping& binding : map.bindings) {
        if (binding.curses_code == curses_code) return binding.key;
    }
    for (const CursesKeyMapping& binding : kFixedKeys) {
        if (binding.curses_code == curses_code) return binding.key;
    }
    return key::Unknown;
}

KeyCode KeyCodeOfChar(char32_t c) {
    if (c == 0) return key::Unknown;  // would read as "nothing happened"
    if (c == kDeleteChar) return key::Backspace;
    if (c < 0x80) return static_cast<KeyCode>(c);
    const int byte = Cp437ByteOf(c);
    // A picture of a control byte (a typed or pasted arrow, note or smiley) must not act as
    // Esc, Enter or Tab.
    if (byte < 0x20) return key::Unknown;
    return static_cast<KeyCode>(byte);
}

HostEvent DecodeEvent(const KeyDecodeMap& map, InputItem first, InputStream& more) {
    if (first.is_key_code) {
        const int code = static_cast<int>(first.value);
        const std::optional<HostEvent> report = ReadReportAfterCode(map, code, more);
        return report ? *report : KeyEvent(KeyCodeOfCursesKey(map, code));
    }
    if (first.value != kEscChar) return KeyEvent(KeyCodeOfChar(first.value));
    std::optional<InputItem> next = more.Next();
    if (!next) return KeyEvent(key::Esc);
    return ReadEscapeSequence(map, *next, more);
}

KeyCode DecodeKey(const KeyDecodeMap& map, InputItem first, InputStream& more) {
    const HostEvent event = DecodeEvent(map, first, more);
    return event.kind == HostEventKind::Key ? event.key : key::Unknown;
}

bool ParseSgrMouse(std::u32string_view parameters, char32_t final_byte, MouseReport* report) {
    if (final_byte != 'M' && final_byte != 'm') return false;
    if (parameters.empty() || parameters.front() != '<') return false;
    parameters.remove_prefix(1);
    int code = 0;
    int x = 0;
    int y = 0;
    if (!TakeNumber(parameters, &code) || !TakeSeparator(parameters) ||
        !TakeNumber(parameters, &x) || !TakeSeparator(parameters) || !TakeNumber(parameters, &y) ||
        !parameters.empty()) {
        return false;
    }
    return ReportOfButtonCode(code, final_byte == 'm', x, y, report);
}

bool ParseX10Mouse(char32_t button, char32_t column, char32_t row, MouseReport* report) {
    if (button < kX10Offset || column <= kX10Offset || row <= kX10Offset) return false;
    const int code = static_cast<int>(button - kX10Offset);
    const int x = static_cast<int>(column - kX10Offset);
    const int y = static_cast<int>(row - kX10Offset);
    // Button number 3 without motion is this form's release; it does not say of which button.
    if ((code & (kButtonBits | kMotionBit | kWheelBit)) == kButtonBits) {
        return ReportOfButtonCode(code & ~kButtonBits, true, x, y, report);
    }
    return ReportOfButtonCode(code, false, x, y, report);
}

int ShiftFunctionKeyOffset(const char* terminal_name) {
    return terminal_name != nullptr && std::strncmp(terminal_name, "linux", 5) == 0 ? 10 : 12;
}

KeyDecodeMap SetUpTerminalKeys(const char* terminal_name) {
    KeyDecodeMap map;
    for (const NamedKey& named : kExtendedKeys) {
        const char* sequence = tigetstr(named.name);
        if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
        const int code = key_defined(sequence);
        if (code > 0) AddBinding(map, code, named.key);
    }
    for (const NamedKey& xterm : kXtermSequences) {
        AddBinding(map, CodeForSequence(xterm.name), xterm.key);
    }
    // Entries whose kmous is one of the introducers of a mouse report (xterm's CSI <, the CSI M
    // of most others) hand it over as a code of its own.
    map.mouse_sgr_code = std::max(key_defined("\033[<"), 0);
    map.mouse_x10_code = std::max(key_defined("\033[M"), 0);
    const int shift = ShiftFunctionKeyOffset(terminal_name);
    AddBinding(map, KEY_F(4 + shift), key::ShiftF4);
    AddBinding(map, KEY_F(6 + shift), key::ShiftF6);
    AddBinding(map, KEY_F(7 + shift), key::ShiftF7);
    AddBinding(map, KEY_F(10 + shift), key::ShiftF10);
    return map;
}
