// Fuzz target: the terminal host's decoding of input into KeyCodes (host/terminal_keys.h).
//
// The input is what a terminal sends, as ncurses hands it over: UTF-8 text, one item per
// character (a byte that starts no valid UTF-8 character is an item of its own value), with
// markers that no UTF-8 text holds:
//   F8h              a gap: nothing more arrives within the Esc delay
//   FEh b            a key code item 100h + b (ncurses' own codes, KEY_MIN to KEY_MAX)
//   FFh b            a key code item 200h + b (codes define_key hands out; FuzzKeyMap binds some)
//   FDh f v0 v1 v2 v3  any item: a key code when f is odd, value v0 + 100h v1 + ... (little end)
// The items are decoded one key after another through one InputStream, as the terminal host
// does. For every key the target checks:
//   - its KeyCode is a character 1-255, one of the named keys, or key::Unknown;
//   - the items it took form one key by the decoder's contract: a key code or a character other
//     than Esc alone; Esc alone only when nothing followed at once; otherwise key::Unknown for
//     Esc, any further Escs, then a key code, a character, or the rest of a CSI or SS3 sequence
//     (parameter and intermediate bytes, then a final byte). A sequence without its final byte
//     stops at a gap, at the end, or at an item that cannot belong to it, which is put back;
//   - no item is lost, taken twice or reordered: at most one is put back, the last one taken;
//   - single items decode as KeyCodeOfChar and KeyCodeOfCursesKey give them; a character decodes
//     to a CP437 byte only when that byte's glyph is the character, and never to a control key
//     unless it is that ASCII control character itself.
#include <curses.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "host/cp437.h"
#include "host/terminal_keys.h"

namespace {

constexpr char32_t kEsc = 0x1B;
constexpr uint8_t kGapMarker = 0xF8;
constexpr uint8_t kRawItemMarker = 0xFD;
constexpr uint8_t kCursesCodeMarker = 0xFE;
constexpr uint8_t kDefinedCodeMarker = 0xFF;

// Every named key of host/key_codes.h a decoder may give; key::None and key::DragDone are none.
constexpr std::array kNamedKeys{
    key::Backspace, key::Tab,      key::Enter,     key::Esc,     key::Space,    key::Plus,
    key::Minus,     key::ShiftTab, key::F1,        key::F2,      key::F3,       key::F4,
    key::F5,        key::F6,       key::F7,        key::F8,      key::F9,       key::F10,
    key::Home,      key::Up,       key::PgUp,      key::Left,    key::Right,    key::End,
    key::Down,      key::PgDn,     key::Ins,       key::Del,     key::ShiftF4,  key::ShiftF7,
    key::ShiftF10,  key::CtrlLeft, key::CtrlRight, key::CtrlEnd, key::CtrlPgDn, key::CtrlHome,
    key::CtrlPgUp,  key::CtrlUp,   key::CtrlDown,  key::Unknown,
};

// What an ncurses key code may decode to: a named key that is not typed as a character, or one
// of the characters that keypads and Backspace send.
bool IsKeyCodeResult(KeyCode key) {
    if (key == key::Enter || key == key::Backspace || key == key::Plus || key == key::Minus) {
        return true;
    }
    return key >= 256 && std::find(kNamedKeys.begin(), kNamedKeys.end(), key) != kNamedKeys.end();
}

bool IsKnownKey(KeyCode key) { return (key >= 1 && key <= 255) || IsKeyCodeResult(key); }

// Codes as a terminal entry's set-up leaves them: extended names and define_key's codes from
// 200h up, the shifted function keys of xterm-style entries.
KeyDecodeMap FuzzKeyMap() {
    KeyDecodeMap map;
    const KeyCode defined[] = {key::CtrlLeft, key::CtrlRight, key::CtrlUp,   key::CtrlDown,
                               key::CtrlHome, key::CtrlEnd,   key::CtrlPgUp, key::CtrlPgDn,
                               key::Plus,     key::Minus,     key::Enter,    key::Home,
                               key::End,      key::Ins,       key::Del,      key::F1};
    int code = 0x200;
    for (KeyCode key : defined) map.bindings.push_back(CursesKeyMapping{code++, key});
    map.bindings.push_back(CursesKeyMapping{KEY_F(16), key::ShiftF4});
    map.bindings.push_back(CursesKeyMapping{KEY_F(19), key::ShiftF7});
    map.bindings.push_back(CursesKeyMapping{KEY_F(22), key::ShiftF10});
    return map;
}

// One thing the terminal delivers: an item, or a gap.
struct Event {
    bool gap = false;
    InputItem item;
};

// The length of the valid UTF-8 character at the front of `bytes` and its code point; 0 when
// the front byte starts none.
size_t DecodeUtf8(std::span<const uint8_t> bytes, char32_t* code_point) {
    const uint8_t lead = bytes[0];
    size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code_point = value;
    return length;
}

std::vector<Event> EventsOf(std::span<const uint8_t> bytes) {
    std::vector<Event> events;
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t byte = bytes[i];
        const size_t left = bytes.size() - i;
        if (byte == kGapMarker) {
            events.push_back(Event{true, {}});
            i += 1;
        } else if ((byte == kCursesCodeMarker || byte == kDefinedCodeMarker) && left >= 2) {
            const int base = byte == kCursesCodeMarker ? 0x100 : 0x200;
            events.push_back(Event{false, KeyItem(base + bytes[i + 1])});
            i += 2;
        } else if (byte == kRawItemMarker && left >= 6) {
            uint32_t value = 0;
            for (size_t k = 0; k < 4; ++k)
                value |= static_cast<uint32_t>(bytes[i + 2 + k]) << (8 * k);
            events.push_back(Event{false, InputItem{(bytes[i + 1] & 1) != 0, value}});
            i += 6;
        } else {
            char32_t c = byte;
            const size_t length = DecodeUtf8(bytes.subspan(i), &c);
            events.push_back(Event{false, CharItem(c)});
            i += length == 0 ? 1 : length;
        }
    }
    return events;
}

// The terminal as the InputStream's poll sees it: events in order, each handed out once.
struct Feed {
    const std::vector<Event>* events = nullptr;
    size_t next_event = 0;
    std::vector<InputItem> given;  // every item handed out, in order
    bool stopped = false;          // a poll met a gap or the end since this was last cleared
};

std::optional<InputItem> Poll(Feed& feed) {
    if (feed.next_event >= feed.events->size()) {
        feed.stopped = true;
        return std::nullopt;
    }
    const Event& event = (*feed.events)[feed.next_event++];
    if (event.gap) {
        feed.stopped = true;
        return std::nullopt;
    }
    feed.given.push_back(event.item);
    return event.item;
}

bool IsEscItem(const InputItem& item) { return !item.is_key_code && item.value == kEsc; }
bool IsParameterItem(const InputItem& item) {
    return !item.is_key_code && item.value >= 0x20 && item.value <= 0x3F;
}
bool IsFinalItem(const InputItem& item) {
    return !item.is_key_code && item.value >= 0x40 && item.value <= 0x7E;
}

void CheckCharacterKey(char32_t c, KeyCode key) {
    FUZZ_CHECK(key == KeyCodeOfChar(c));
    FUZZ_CHECK(key == key::Unknown || (key >= 1 && key <= 255));
    if (c == 0x7F) {
        FUZZ_CHECK(key == key::Backspace);
    } else if (c < 0x80) {
        FUZZ_CHECK(key == (c == 0 ? key::Unknown : static_cast<KeyCode>(c)));
    } else if (key != key::Unknown) {
        FUZZ_CHECK(key >= 0x20 && Cp437Glyph(static_cast<uint8_t>(key)) == c);
    } else {
        FUZZ_CHECK(Cp437ByteOf(c) < 0x20);
    }
}

// The rest of a run that starts with Esc and took more than the Esc.
void CheckEscapeSequence(std::span<const InputItem> run, bool stopped,
                         const std::optional<InputItem>& put_back) {
    size_t i = 1;
    while (i < run.size() && IsEscItem(run[i])) ++i;
    if (i == run.size()) {  // Escs only: cut short
        FUZZ_CHECK(stopped && !put_back);
        return;
    }
    const InputItem lead = run[i];
    const bool control = !lead.is_key_code && (lead.value == '[' || lead.value == 'O');
    if (!control) {  // Alt with a key or a character
        FUZZ_CHECK(i + 1 == run.size() && !stopped && !put_back);
        return;
    }
    size_t j = i + 1;
    while (j < run.size() && IsParameterItem(run[j])) ++j;
    if (j < run.size()) {  // ended by its final byte
        FUZZ_CHECK(j + 1 == run.size() && IsFinalItem(run[j]) && !stopped && !put_back);
        return;
    }
    // Without a final byte: a gap or the end stopped it, or an item that cannot belong to it.
    FUZZ_CHECK(stopped != put_back.has_value());
    if (put_back) FUZZ_CHECK(!IsParameterItem(*put_back) && !IsFinalItem(*put_back));
}

// Checks one decoded key against the items it took (`run`), whether a poll stopped at a gap or
// the end meanwhile, and the item put back after it. Each kind of run has its branch, chosen by
// how the run starts; a decoder of mouse reports (ncurses hands their prefix over as a key code
// that define_key bound, the rest as characters) adds its branch first, for that code.
void CheckKey(const KeyDecodeMap& map, std::span<const InputItem> run, KeyCode key, bool stopped,
              const std::optional<InputItem>& put_back) {
    FUZZ_CHECK(!run.empty());
    FUZZ_CHECK(IsKnownKey(key));
    const InputItem first = run[0];
    if (first.is_key_code) {
        FUZZ_CHECK(run.size() == 1 && !stopped && !put_back);
        FUZZ_CHECK(key == KeyCodeOfCursesKey(map, static_cast<int>(first.value)));
        FUZZ_CHECK(IsKeyCodeResult(key));
    } else if (first.value != kEsc) {
        FUZZ_CHECK(run.size() == 1 && !stopped && !put_back);
        CheckCharacterKey(first.value, key);
    } else if (run.size() == 1) {
        FUZZ_CHECK(key == key::Esc && stopped && !put_back);
    } else {
        FUZZ_CHECK(key == key::Unknown);
        CheckEscapeSequence(run, stopped, put_back);
    }
}

void CheckBindings(const KeyDecodeMap& map) {
    for (const CursesKeyMapping& binding : map.bindings) {
        const bool shadowed = std::any_of(
            map.bindings.begin(), map.bindings.end(), [&](const CursesKeyMapping& other) {
                return &other < &binding && other.curses_code == binding.curses_code;
            });
        if (!shadowed) FUZZ_CHECK(KeyCodeOfCursesKey(map, binding.curses_code) == binding.key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const KeyDecodeMap map = FuzzKeyMap();
    CheckBindings(map);
    const std::vector<Event> events = EventsOf(std::span<const uint8_t>(data, size));
    Feed feed;
    feed.events = &events;
    InputStream stream;
    stream.poll = [&feed](bool) { return Poll(feed); };

    for (;;) {
        const size_t start = feed.given.size() - stream.put_back.size();
        const std::optional<InputItem> first = stream.Next();
        if (!first) {
            if (feed.next_event >= events.size()) break;
            continue;  // a gap between keys
        }
        feed.stopped = false;
        const KeyCode key = DecodeKey(map, *first, stream);

        FUZZ_CHECK(stream.put_back.size() <= 1);
        std::optional<InputItem> put_back;
        if (!stream.put_back.empty()) {
            put_back = stream.put_back.front();
            FUZZ_CHECK(*put_back == feed.given.back());
        }
        const size_t end = feed.given.size() - stream.put_back.size();
        FUZZ_CHECK(end > start);
        const std::span<const InputItem> run(feed.given.data() + start, end - start);
        CheckKey(map, run, key, feed.stopped, put_back);
    }
    FUZZ_CHECK(stream.put_back.empty());
    return 0;
}
