// Fuzz target: the terminal host's decoding of input into key and mouse events
// (host/terminal_keys.h).
//
// The input is what a terminal sends, as ncurses hands it over (fuzz/key_input.h). The items are
// decoded one event after another through one InputStream, as the terminal host does, with a
// map whose SGR mouse introducer is KEY_MOUSE (FEh 99h) and whose older one is 210h (FFh 10h).
// For every event the target checks:
//   - it is a Key or a Mouse event; a key is a character 1-255, one of the named keys, or
//     key::Unknown;
//   - the items it took form one event by the decoder's contract: a key code or a character
//     other than Esc alone; Esc alone only when nothing followed at once; otherwise key::Unknown
//     for Esc, any further Escs, then a key code, a character, or the rest of a CSI or SS3
//     sequence (parameter and intermediate bytes, then a final byte). A sequence without its
//     final byte stops at a gap, at the end, or at an item that cannot belong to it, which is
//     put back;
//   - mouse reports: CSI < B;X;Y then M or m, and the parameter bytes and final byte after the
//     SGR introducer's code, are a Mouse event exactly when they are a report (fuzz/
//     mouse_model.h: button, action, column and row checked), else key::Unknown; CSI M and the
//     introducer code of the older form take the three items after them, a report or
//     key::Unknown, or fewer when a gap, the end or a key code (put back) cuts them short; an
//     introducer code after Escs is read on the same way. So no part of a report, whole or cut
//     short, ever comes out as a key of its own;
//   - no item is lost, taken twice or reordered: at most one is put back, the last one taken;
//   - DecodeKey, given the same items, takes the same ones and gives the event's key, or
//     key::Unknown for a mouse report;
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
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "host/cp437.h"
#include "host/terminal_keys.h"
#include "key_input.h"
#include "mouse_model.h"

namespace {

constexpr char32_t kEsc = 0x1B;
constexpr int kSgrIntroducer = KEY_MOUSE;
constexpr int kX10Introducer = 0x210;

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
// 200h up, the shifted function keys of xterm-style entries, and both mouse introducers.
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
    map.mouse_sgr_code = kSgrIntroducer;
    map.mouse_x10_code = kX10Introducer;
    return map;
}

bool IsEscItem(const InputItem& item) { return !item.is_key_code && item.value == kEsc; }
bool IsParameterItem(const InputItem& item) {
    return !item.is_key_code && item.value >= 0x20 && item.value <= 0x3F;
}
bool IsFinalItem(const InputItem& item) {
    return !item.is_key_code && item.value >= 0x40 && item.value <= 0x7E;
}
bool IsIntroducerCode(const InputItem& item) {
    return item.is_key_code && (item.value == kSgrIntroducer || item.value == kX10Introducer);
}

// How an event ended: whether a poll met a gap or the end, and the item put back.
struct RunEnd {
    bool stopped = false;
    std::optional<InputItem> put_back;
};

void CheckUnknownKey(const HostEvent& event) { FUZZ_CHECK(event == KeyEvent(key::Unknown)); }

// A report's items were all there: the event is the report they make, or key::Unknown.
void CheckReport(const HostEvent& event, const std::optional<MouseReport>& expected) {
    FUZZ_CHECK(event == (expected ? MouseEvent(*expected) : KeyEvent(key::Unknown)));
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

// The rest of a control sequence after its introducer, `rest`: parameter bytes, then a final
// byte that ends the event, or cut short by a gap, the end or an item that cannot belong to it.
// Gives the parameters and the final byte (0 when cut short).
std::pair<std::u32string, char32_t> CheckControlSequence(std::span<const InputItem> rest,
                                                         const RunEnd& end) {
    std::u32string parameters;
    size_t j = 0;
    for (; j < rest.size() && IsParameterItem(rest[j]); ++j) parameters.push_back(rest[j].value);
    if (j < rest.size()) {
        FUZZ_CHECK(j + 1 == rest.size() && IsFinalItem(rest[j]) && !end.stopped && !end.put_back);
        return {parameters, rest[j].value};
    }
    FUZZ_CHECK(end.stopped != end.put_back.has_value());
    if (end.put_back) FUZZ_CHECK(!IsParameterItem(*end.put_back) && !IsFinalItem(*end.put_back));
    return {parameters, 0};
}

// The three items of the older report after its introducer, or fewer when cut short.
void CheckX10Report(std::span<const InputItem> rest, const RunEnd& end, const HostEvent& event) {
    FUZZ_CHECK(rest.size() <= 3);
    for (const InputItem& item : rest) FUZZ_CHECK(!item.is_key_code);
    if (rest.size() == 3) {
        FUZZ_CHECK(!end.stopped && !end.put_back);
        CheckReport(event, ExpectedX10Report(rest[0].value, rest[1].value, rest[2].value));
        return;
    }
    FUZZ_CHECK(end.stopped != end.put_back.has_value());
    if (end.put_back) FUZZ_CHECK(end.put_back->is_key_code);
    CheckUnknownKey(event);
}

// A report after its introducer given as a code.
void CheckReportAfterCode(const InputItem& code, std::span<const InputItem> rest, const RunEnd& end,
                          const HostEvent& event) {
    if (code.value == static_cast<uint32_t>(kX10Introducer)) {
        CheckX10Report(rest, end, event);
        return;
    }
    const auto [parameters, final_byte] = CheckControlSequence(rest, end);
    if (final_byte == 0) {
        CheckUnknownKey(event);
    } else {
        CheckReport(event, ExpectedSgrReport(U"<" + parameters, final_byte));
    }
}

// The rest of a run that starts with Esc and took more than the Esc.
void CheckEscapeSequence(std::span<const InputItem> run, const RunEnd& end,
                         const HostEvent& event) {
    size_t i = 1;
    while (i < run.size() && IsEscItem(run[i])) ++i;
    if (i == run.size()) {  // Escs only: cut short
        FUZZ_CHECK(end.stopped && !end.put_back);
        CheckUnknownKey(event);
        return;
    }
    const InputItem lead = run[i];
    const std::span<const InputItem> rest = run.subspan(i + 1);
    if (IsIntroducerCode(lead)) {
        CheckReportAfterCode(lead, rest, end, event);
        return;
    }
    const bool csi = !lead.is_key_code && lead.value == '[';
    const bool ss3 = !lead.is_key_code && lead.value == 'O';
    if (!csi && !ss3) {  // Alt with a key or a character
        FUZZ_CHECK(rest.empty() && !end.stopped && !end.put_back);
        CheckUnknownKey(event);
        return;
    }
    // CSI M: the older report's three items follow the final byte.
    const bool x10 = csi && !rest.empty() && rest[0] == CharItem('M');
    if (x10) {
        CheckX10Report(rest.subspan(1), end, event);
        return;
    }
    const auto [parameters, final_byte] = CheckControlSequence(rest, end);
    if (csi && final_byte != 0) {
        CheckReport(event, ExpectedSgrReport(parameters, final_byte));
    } else {
        CheckUnknownKey(event);
    }
}

// Checks one decoded event against the items it took (`run`) and how it ended. Each kind of
// run has its branch, chosen by how the run starts.
void CheckEvent(const KeyDecodeMap& map, std::span<const InputItem> run, const RunEnd& end,
                const HostEvent& event) {
    FUZZ_CHECK(!run.empty());
    FUZZ_CHECK(event.kind == HostEventKind::Key || event.kind == HostEventKind::Mouse);
    FUZZ_CHECK(event.shift == ShiftState::Unknown);  // a terminal never reports Shift alone
    if (event.kind == HostEventKind::Key) FUZZ_CHECK(IsKnownKey(event.key));
    const InputItem first = run[0];
    const bool alone = run.size() == 1 && !end.stopped && !end.put_back;
    if (IsIntroducerCode(first)) {
        CheckReportAfterCode(first, run.subspan(1), end, event);
    } else if (first.is_key_code) {
        FUZZ_CHECK(alone && event.kind == HostEventKind::Key);
        FUZZ_CHECK(event.key == KeyCodeOfCursesKey(map, static_cast<int>(first.value)));
        FUZZ_CHECK(IsKeyCodeResult(event.key));
    } else if (first.value != kEsc) {
        FUZZ_CHECK(alone && event.kind == HostEventKind::Key);
        CheckCharacterKey(first.value, event.key);
    } else if (run.size() == 1) {
        FUZZ_CHECK(event == KeyEvent(key::Esc) && end.stopped && !end.put_back);
    } else {
        CheckEscapeSequence(run, end, event);
    }
}

// DecodeKey over the same items: the run, then the item put back or nothing.
void CheckDecodeKeyAgrees(const KeyDecodeMap& map, std::span<const InputItem> run,
                          const RunEnd& end, const HostEvent& event) {
    std::vector<InputItem> items(run.begin() + 1, run.end());
    if (end.put_back) items.push_back(*end.put_back);
    size_t next = 0;
    InputStream again;
    again.poll = [&](bool) -> std::optional<InputItem> {
        if (next == items.size()) return std::nullopt;
        return items[next++];
    };
    const KeyCode key = DecodeKey(map, run[0], again);
    FUZZ_CHECK(key == (event.kind == HostEventKind::Key ? event.key : key::Unknown));
    FUZZ_CHECK(next == items.size());
    FUZZ_CHECK(again.put_back.size() == (end.put_back ? 1u : 0u));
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
    const std::vector<FedItem> items = FedItemsOf(std::span<const uint8_t>(data, size));
    Feed feed;
    feed.items = &items;
    InputStream stream;
    stream.poll = [&feed](bool) { return Poll(feed); };

    for (;;) {
        const size_t start = feed.given.size() - stream.put_back.size();
        const std::optional<InputItem> first = stream.Next();
        if (!first) {
            if (FeedAtEnd(feed)) break;
            continue;  // a gap between events
        }
        feed.stopped = false;
        const HostEvent event = DecodeEvent(map, *first, stream);

        FUZZ_CHECK(stream.put_back.size() <= 1);
        RunEnd end;
        end.stopped = feed.stopped;
        if (!stream.put_back.empty()) {
            end.put_back = stream.put_back.front();
            FUZZ_CHECK(*end.put_back == feed.given.back());
        }
        const size_t stop = feed.given.size() - stream.put_back.size();
        FUZZ_CHECK(stop > start);
        const std::span<const InputItem> run(feed.given.data() + start, stop - start);
        CheckEvent(map, run, end, event);
        CheckDecodeKeyAgrees(map, run, end, event);
    }
    FUZZ_CHECK(stream.put_back.empty());
    return 0;
}
