// Key decoding: ncurses items and byte sequences to KeyCodes, unknown sequences as key::Unknown.
#include "host/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Burst = std::vector<InputItem>;

// The items of a UTF-8 string, one per character.
Burst Chars(const std::u32string& text) {
    // Control bytes count as characters here, so U"\x1b[A" gives three items: Esc, '[' and 'A'.
    Burst items;
    for (char32_t c : text) items.push_back(CharItem(c));
    return items;
}

// Joining puts character items and key codes into a single burst, with no pause at the seams. The
// same parts given as separate elements of DecodeCase::input would be separate bursts, and a
// sequence would end between them.
Burst Concat(std::initializer_list<Burst> parts) {
    Burst all;
    for (const Burst& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Decodes one burst of input with `decode`: its items follow each other at once, and nothing
// follows the last one.
template <typename Decoded, typename Decode>
void DecodeBurst(const Burst& burst, Decode decode, std::vector<Decoded>& out) {
    // The position is shared by the loop and the decoder. Whatever `decode` takes through `more`
    // is gone from the burst, so the loop goes on at the first item the last decoded key did not
    // use.
    size_t next = 0;
    InputStream more;
    // The argument, which says whether a sequence has begun, is ignored because no time passes in
    // a burst. An empty result means that nothing is waiting: it ends a sequence inside the
    // decoder, and the loop below as well.
    more.poll = [&](bool) -> std::optional<InputItem> {
        if (next == burst.size()) return std::nullopt;
        return burst[next++];
    };
    while (std::optional<InputItem> first = more.Next()) out.push_back(decode(*first, more));
}

// Decodes bursts of input into key codes: nothing follows the last item of a burst until the
// next burst.
std::vector<KeyCode> DecodeAll(const KeyDecodeMap& map, const std::vector<Burst>& bursts) {
    // DecodeBurst makes a new InputStream for each burst, so no half-read sequence carries over.
    // "\x1b[1;" followed by a burst "A" gives key::Unknown and then 'A', while the same characters
    // in one burst would be a single sequence.
    std::vector<KeyCode> keys;
    for (const Burst& burst : bursts) {
        DecodeBurst(
            burst, [&](InputItem first, InputStream& more) { return DecodeKey(map, first, more); },
            keys);
    }
    return keys;
}

// ncurses numbers the keys it defines at run time above KEY_MAX, so this value cannot collide with
// a fixed KEY_ code.
constexpr int kCtrlLeftCode = KEY_MAX + 7;

// Only codes that depend on the terminal entry are bound. Fixed ones such as KEY_UP and KEY_F(1)
// have no binding here, yet the cases expect them to decode. KEY_F(16) is Shift-F4 in the style
// that adds 12: 4 + 12 = 16.
KeyDecodeMap TestMap() {
    KeyDecodeMap map;
    map.bindings.push_back(CursesKeyMapping{kCtrlLeftCode, key::CtrlLeft});
    map.bindings.push_back(CursesKeyMapping{KEY_F(16), key::ShiftF4});
    return map;
}

// Each element of `input` is one burst, with a pause after it. `keys` is the flat result over all
// the bursts, so an Esc and a letter in separate bursts give two keys, but in one burst a single
// key::Unknown.
struct DecodeCase {
    const char* what;
    std::vector<Burst> input;
    std::vector<KeyCode> keys;
};

constexpr KeyCode kUnknown = key::Unknown;

TEST(TerminalKeys, DecodesItemsAndDropsUnknownSequences) {
    // An unknown sequence must give exactly one key::Unknown, and what follows it must still
    // decode: U"\x1bxq" is Unknown for Esc and x, then 'q'. An item that breaks a sequence is not
    // lost either, so Enter after "\x1b[1" still arrives. Characters become their CP437 byte, not
    // their code point cut to a byte: é is 0x82 and U+00A0 is 0xFF, while U+0085 has no byte and
    // is Unknown.
    const DecodeCase cases[] = {
        {"Esc alone", {Chars(U"\x1b")}, {key::Esc}},
        {"Esc, later a letter", {Chars(U"\x1b"), Chars(U"x")}, {key::Esc, 'x'}},
        {"Esc twice, apart", {Chars(U"\x1b"), Chars(U"\x1b")}, {key::Esc, key::Esc}},
        {"Alt-x", {Chars(U"\x1bx")}, {kUnknown}},
        {"Alt-x, then q", {Chars(U"\x1bxq")}, {kUnknown, 'q'}},
        {"Alt-Up as CSI", {Chars(U"\x1b[1;3A")}, {kUnknown}},
        {"Shift-Up, then Enter", {Chars(U"\x1b[1;2A\r")}, {kUnknown, key::Enter}},
        {"CSI with many parameters", {Chars(U"\x1b[99;99;99;12z")}, {kUnknown}},
        {"SS3 unknown", {Chars(U"\x1bOx")}, {kUnknown}},
        {"Alt with an arrow: Esc Esc CSI", {Chars(U"\x1b\x1b[A")}, {kUnknown}},
        {"Alt with a known key", {Concat({Chars(U"\x1b"), {KeyItem(KEY_UP)}})}, {kUnknown}},
        {"mouse report", {Chars(U"\x1b[<0;12;5M")}, {kUnknown}},
        {"pasted text", {Chars(U"\x1b[200~hi\x1b[201~")}, {kUnknown, 'h', 'i', kUnknown}},
        {"sequence cut short", {Chars(U"\x1b[1;"), Chars(U"A")}, {kUnknown, 'A'}},
        {"sequence broken by Enter", {Chars(U"\x1b[1\r")}, {kUnknown, key::Enter}},
        {"sequence broken by a key",
         {Concat({Chars(U"\x1b[2"), {KeyItem(KEY_F(1))}})},
         {kUnknown, key::F1}},
        {"printable ASCII", {Chars(U" aZ~+-")}, {' ', 'a', 'Z', '~', '+', '-'}},
        {"control bytes",
         {Chars(U"\x01\x03\x09\x0d\x13\x1a")},
         {1, 3, key::Tab, key::Enter, 19, 26}},
        {"Backspace as DEL and as Ctrl-H", {Chars(U"\x7f\x08")}, {key::Backspace, key::Backspace}},
        {"NUL", {Chars(std::u32string(1, U'\0'))}, {kUnknown}},
        {"CP437 letters and blocks", {Chars(U"é░╔\u00a0")}, {0x82, 0xB0, 0xC9, 0xFF}},
        {"pictures of control bytes", {Chars(U"☺♪←")}, {kUnknown, kUnknown, kUnknown}},
        {"no CP437 byte", {Chars(U"€中\u0085")}, {kUnknown, kUnknown, kUnknown}},
        {"house", {Chars(U"⌂")}, {0x7F}},
        {"fixed key codes",
         {{KeyItem(KEY_F(1)), KeyItem(KEY_F(10)), KeyItem(KEY_UP), KeyItem(KEY_NPAGE),
           KeyItem(KEY_IC), KeyItem(KEY_DC), KeyItem(KEY_BTAB), KeyItem(KEY_ENTER),
           KeyItem(KEY_BACKSPACE), KeyItem(KEY_A1), KeyItem(KEY_C3)}},
         {key::F1, key::F10, key::Up, key::PgDn, key::Ins, key::Del, key::ShiftTab, key::Enter,
          key::Backspace, key::Home, key::PgDn}},
        {"codes of the entry",
         {{KeyItem(kCtrlLeftCode), KeyItem(KEY_F(16))}},
         {key::CtrlLeft, key::ShiftF4}},
        {"codes the program does not use",
         {{KeyItem(KEY_F(11)), KeyItem(KEY_MOUSE), KeyItem(KEY_MAX + 99)}},
         {kUnknown, kUnknown, kUnknown}},
    };
    const KeyDecodeMap map = TestMap();
    for (const DecodeCase& c : cases) {
        // Whole vectors are compared, so a surplus key fails a case just as a wrong or missing one
        // does.
        EXPECT_EQ(DecodeAll(map, c.input), c.keys) << c.what;
    }
}

// Decodes one burst into events.
std::vector<HostEvent> DecodeEvents(const KeyDecodeMap& map, const Burst& burst) {
    // Unlike DecodeAll this goes through DecodeEvent, which keeps the button, action and cell of a
    // mouse report where DecodeKey gives only key::Unknown.
    std::vector<HostEvent> events;
    DecodeBurst(
        burst, [&](InputItem first, InputStream& more) { return DecodeEvent(map, first, more); },
        events);
    return events;
}

// Column and row count from 0, while the reports count from 1. A report with 12;5 is therefore
// expected as column 11, row 4.
HostEvent Mouse(MouseButton button, MouseAction action, int col, int row) {
    return MouseEvent(MouseReport{button, action, col, row});
}

TEST(TerminalKeys, SgrMouseReportsBecomeMouseEventsAndBrokenOnesUnknownKeys) {
    using B = MouseButton;
    using A = MouseAction;
    const HostEvent unknown = KeyEvent(key::Unknown);
    // The first number holds the button in its low bits (0 left, 1 middle, 2 right, 3 none), 16
    // for Ctrl, 32 for motion and 64 for the wheel. So 34 = 32 + 2 is a drag with the right
    // button, and 35 is motion with none. A final M is a press and m a release. Numbers without a
    // meaning here, such as 3 without motion or 96 = 64 + 32, give one unknown key, as do a
    // coordinate of 0, a missing or extra field and an overlong number.
    const std::pair<std::u32string, std::vector<HostEvent>> cases[] = {
        {U"\x1b[<0;12;5M", {Mouse(B::Left, A::Press, 11, 4)}},
        {U"\x1b[<0;12;5m", {Mouse(B::Left, A::Release, 11, 4)}},
        {U"\x1b[<1;3;3M", {Mouse(B::Middle, A::Press, 2, 2)}},
        {U"\x1b[<2;1;1M", {Mouse(B::Right, A::Press, 0, 0)}},
        {U"\x1b[<2;1;1m", {Mouse(B::Right, A::Release, 0, 0)}},
        {U"\x1b[<32;10;10M", {Mouse(B::Left, A::Motion, 9, 9)}},
        {U"\x1b[<34;10;11M", {Mouse(B::Right, A::Motion, 9, 10)}},
        {U"\x1b[<35;4;4M", {Mouse(B::None, A::Motion, 3, 3)}},
        {U"\x1b[<64;5;6M", {Mouse(B::WheelUp, A::Press, 4, 5)}},
        {U"\x1b[<65;5;6M", {Mouse(B::WheelDown, A::Press, 4, 5)}},
        {U"\x1b[<16;2;2M", {Mouse(B::Left, A::Press, 1, 1)}},  // with Ctrl
        {U"\x1b[<0;300;255M", {Mouse(B::Left, A::Press, 299, 254)}},
        {U"\x1b[<0;1;1Mq\x1b[<0;1;1m",
         {Mouse(B::Left, A::Press, 0, 0), KeyEvent('q'), Mouse(B::Left, A::Release, 0, 0)}},
        {U"\x1b[<0;0;5M", {unknown}},
        {U"\x1b[<0;12M", {unknown}},
        {U"\x1b[<0;12;5;1M", {unknown}},
        {U"\x1b[<0;12;5x", {unknown}},
        {U"\x1b[0;12;5M", {unknown}},
        {U"\x1b[<;12;5M", {unknown}},
        {U"\x1b[<66;1;1M", {unknown}},
        {U"\x1b[<96;1;1M", {unknown}},
        {U"\x1b[<3;1;1M", {unknown}},
        {U"\x1b[<128;1;1M", {unknown}},
        {U"\x1b[<0;123456;1M", {unknown}},
        {U"\x1bO<0;1;1M", {unknown}},  // SS3: not a mouse report
    };
    const KeyDecodeMap map = TestMap();
    for (const auto& [text, events] : cases) {
        // A char32_t string cannot be written to the message stream, so a failing case is told by
        // its length.
        EXPECT_EQ(DecodeEvents(map, Chars(text)), events) << text.size();
    }
}

TEST(TerminalKeys, ReportsWithoutSgrCoordinatesAndIntroducersGivenAsCodesBecomeMouseEvents) {
    using B = MouseButton;
    using A = MouseAction;
    const HostEvent unknown = KeyEvent(key::Unknown);
    constexpr int kSgrIntroducer = KEY_MOUSE;
    // This must differ from kCtrlLeftCode, which TestMap binds to a key: KEY_MAX + 40 against
    // KEY_MAX + 7.
    constexpr int kX10Introducer = KEY_MAX + 40;
    KeyDecodeMap map = TestMap();
    // TestMap leaves both introducer codes as they are by default, so they are set here for the
    // cases that begin with a KeyItem. The cases written wholly in characters run with the same
    // map and must not be disturbed by it.
    map.mouse_sgr_code = kSgrIntroducer;
    map.mouse_x10_code = kX10Introducer;
    // In " !%" the bytes are 32, 33 and 37. Less 32 they are 0, 1 and 5: left button, column 1,
    // row 5, which counted from 0 is column 0, row 4. '#' is 35 - 32 = 3, a release that does not
    // say which button, and it is expected as the left one. 'a' is 97 - 32 = 65, the wheel turned
    // down. A space as the column gives 0, which is no column, so the report is unknown.
    const struct {
        const char* what;
        Burst burst;
        std::vector<HostEvent> events;
    } cases[] = {
        // CSI M, then button, column and row, each plus 32.
        {"press", Chars(U"\x1b[M !%"), {Mouse(B::Left, A::Press, 0, 4)}},
        {"right press", Chars(U"\x1b[M\x22p!"), {Mouse(B::Right, A::Press, 79, 0)}},
        {"release", Chars(U"\x1b[M#!%"), {Mouse(B::Left, A::Release, 0, 4)}},
        {"drag", Chars(U"\x1b[M@*+"), {Mouse(B::Left, A::Motion, 9, 10)}},
        {"motion, no button", Chars(U"\x1b[MC**"), {Mouse(B::None, A::Motion, 9, 9)}},
        {"wheel", Chars(U"\x1b[Ma**"), {Mouse(B::WheelDown, A::Press, 9, 9)}},
        {"then a key", Chars(U"\x1b[M !!q"), {Mouse(B::Left, A::Press, 0, 0), KeyEvent('q')}},
        {"cut short", Chars(U"\x1b[M !"), {unknown}},
        {"column 0", Chars(U"\x1b[M  !"), {unknown}},
        {"broken by a key",
         Concat({Chars(U"\x1b[M "), {KeyItem(KEY_F(1))}}),
         {unknown, KeyEvent(key::F1)}},
        // An entry whose kmous is CSI < or CSI M: ncurses gives the introducer as one code.
        {"SGR after its code",
         Concat({{KeyItem(kSgrIntroducer)}, Chars(U"0;12;5M")}),
         {Mouse(B::Left, A::Press, 11, 4)}},
        {"SGR release after its code",
         Concat({{KeyItem(kSgrIntroducer)}, Chars(U"2;1;1m")}),
         {Mouse(B::Right, A::Release, 0, 0)}},
        {"broken SGR after its code",
         Concat({{KeyItem(kSgrIntroducer)}, Chars(U"0;12M")}),
         {unknown}},
        {"X10 after its code",
         Concat({{KeyItem(kX10Introducer)}, Chars(U" !%")}),
         {Mouse(B::Left, A::Press, 0, 4)}},
        // An Esc already waiting before a report: the report is read whole all the same, as
        // one in characters is, so that none of its bytes types.
        {"Esc, then SGR in characters",
         Chars(U"\x1b\x1b[<0;12;5M"),
         {Mouse(B::Left, A::Press, 11, 4)}},
        {"Esc, then SGR after its code",
         Concat({Chars(U"\x1b"), {KeyItem(kSgrIntroducer)}, Chars(U"0;12;5M")}),
         {Mouse(B::Left, A::Press, 11, 4)}},
        {"Esc, then X10 after its code",
         Concat({Chars(U"\x1b"), {KeyItem(kX10Introducer)}, Chars(U" !%q")}),
         {Mouse(B::Left, A::Press, 0, 4), KeyEvent('q')}},
        {"Esc, then broken SGR after its code",
         Concat({Chars(U"\x1b"), {KeyItem(kSgrIntroducer)}, Chars(U"0;12")}),
         {unknown}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeEvents(map, c.burst), c.events) << c.what;
}

// An Esc is Esc unless more input already waits behind it; once a sequence has begun, its
// further bytes may be waited for, so that a sequence split in transit is still read whole.
TEST(TerminalKeys, OnlyTheRestOfASequenceIsWaitedFor) {
    // Each list holds the argument of every poll in order. The first item is handed over directly,
    // so the six characters of "\x1b[1;3A" need five polls: one that does not wait, to see whether
    // anything follows Esc, then four inside the sequence. There is none after the final A, as a
    // further one would delay the key.
    const std::pair<std::u32string, std::vector<bool>> cases[] = {
        {U"\x1b", {false}},
        {U"\x1bx", {false}},
        {U"\x1b[1;3A", {false, true, true, true, true}},
        {U"\x1bOx", {false, true}},
    };
    for (const auto& [text, expected] : cases) {
        const Burst burst = Chars(text);
        // Item 0 goes to DecodeKey as its first item, so polling starts at the second.
        size_t next = 1;
        std::vector<bool> waits;
        InputStream more;
        more.poll = [&](bool in_sequence) -> std::optional<InputItem> {
            // Recorded before the check for the end, so that a poll that finds nothing counts too.
            // A lone Esc must show exactly one poll, and that one without waiting.
            waits.push_back(in_sequence);
            if (next == burst.size()) return std::nullopt;
            return burst[next++];
        };
        // The key itself is checked by the other tests; only the polls matter here.
        DecodeKey(TestMap(), burst[0], more);
        EXPECT_EQ(waits, expected) << text.size();
    }
}

// The low byte is checked because a key code cut to eight bits must not turn an unknown key into a
// confirmation or a cancel. A value of 256 or more also keeps it apart from every character byte.
TEST(TerminalKeys, UnknownIsNeitherEnterNorEsc) {
    EXPECT_NE(kUnknown & 0xFF, key::Enter);
    EXPECT_NE(kUnknown & 0xFF, key::Esc);
    EXPECT_GE(kUnknown, 256);
}

// The offset is what Shift adds to the function key's number in the terminfo entry. Shift-F4 is
// kf16 with 12 and kf14 with 10.
TEST(TerminalKeys, ShiftFunctionKeysFollowTheEntryStyle) {
    EXPECT_EQ(ShiftFunctionKeyOffset("xterm-256color"), 12);
    EXPECT_EQ(ShiftFunctionKeyOffset("tmux-256color"), 12);
    EXPECT_EQ(ShiftFunctionKeyOffset("linux"), 10);
    EXPECT_EQ(ShiftFunctionKeyOffset("linux-16color"), 10);
}

// ncurses over a pipe instead of a terminal: the bytes a terminal would send go in, and what
// ncurses and DecodeKey make of them comes out, under the terminfo entry named.
class CursesKeysTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // The locale must be set before ncurses starts, or it would not read UTF-8 bytes as one
        // character: "\xc3\xa9" has to arrive as a single é.
        std::setlocale(LC_CTYPE, "C.UTF-8");
        ASSERT_EQ(pipe(pipe_), 0);
        // The stream takes over the read end of the pipe, so TearDown closes it through input_ and
        // never by its descriptor.
        input_ = fdopen(pipe_[0], "r");
        output_ = std::fopen("/dev/null", "w");
        screen_ = newterm(GetParam(), output_, input_);
        // A failure here skips the test body, but TearDown still runs, which is why it checks its
        // pointers.
        ASSERT_NE(screen_, nullptr) << "no terminfo entry " << GetParam();
        set_term(screen_);
        raw();
        noecho();
        // Turns off the translation of return into newline on input, since the tests send \r for
        // Enter.
        nonl();
        // Without keypad mode ncurses would hand over the bytes of a function key one by one and
        // never a KEY_ code.
        keypad(stdscr, TRUE);
        // ncurses holds an Esc back for this many milliseconds to see whether a sequence follows.
        // Its default of a second would slow each test that sends a lone Esc.
        set_escdelay(25);
        // Comes after newterm, which loads the terminfo entry and makes its screen the current
        // one.
        map_ = SetUpTerminalKeys(GetParam());
    }

    void TearDown() override {
        // The screen goes first, because it still uses both streams; they are closed only after
        // delscreen.
        if (screen_ != nullptr) {
            endwin();
            delscreen(screen_);
        }
        if (input_ != nullptr) std::fclose(input_);
        if (output_ != nullptr) std::fclose(output_);
        close(pipe_[1]);
    }

    // The return value decides what `value` means, since the two ranges overlap: 0x103 is KEY_UP
    // when the kind is KEY_CODE_YES, but the letter ă when it is OK. ERR, which includes a
    // timeout, becomes an empty result. A timeout of 0 returns at once when nothing waits.
    std::optional<InputItem> Read(int timeout_ms) {
        wtimeout(stdscr, timeout_ms);
        wint_t value = 0;
        const int kind = wget_wch(stdscr, &value);
        if (kind == KEY_CODE_YES) return KeyItem(static_cast<int>(value));
        if (kind == OK) return CharItem(static_cast<char32_t>(value));
        return std::nullopt;
    }

    // The events the bytes decode to, all sent at once.
    std::vector<HostEvent> Events(const std::string& bytes) {
        // One write puts the whole text into the pipe before the first read. The texts are far
        // smaller than a pipe's buffer, so the write does not block although nobody is reading
        // yet.
        EXPECT_EQ(write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        std::vector<HostEvent> events;
        InputStream more;
        // Between keys only input already waiting is taken, so the loop below ends as soon as the
        // pipe is empty. Inside a sequence the next byte may take up to 25 ms.
        more.poll = [this](bool in_sequence) { return Read(in_sequence ? 25 : 0); };
        // The pipe and the screen serve every call within a test, so the loop reads until nothing
        // is left; leftover bytes would show up in the next call's events.
        while (std::optional<InputItem> first = more.Next()) {
            events.push_back(DecodeEvent(map_, *first, more));
        }
        return events;
    }

    // The keys the bytes decode to (a mouse report as key::Unknown).
    std::vector<KeyCode> Keys(const std::string& bytes) {
        std::vector<KeyCode> keys;
        for (const HostEvent& event : Events(bytes)) {
            keys.push_back(event.kind == HostEventKind::Key ? event.key : key::Unknown);
        }
        return keys;
    }

    // Read end, then write end; -1 until pipe() has filled them in.
    int pipe_[2] = {-1, -1};
    FILE* input_ = nullptr;
    FILE* output_ = nullptr;
    SCREEN* screen_ = nullptr;
    // Belongs to the entry named by the test parameter and is filled last in SetUp.
    KeyDecodeMap map_;
};

// `bytes` ends at its first NUL, so a NUL key cannot be listed in this form.
struct SentKey {
    const char* bytes;
    KeyCode key;
};

// What xterm and tmux send for the keys the program uses.
constexpr SentKey kXtermKeys[] = {
    {"\033OP", key::F1},          {"\033OQ", key::F2},
    {"\033OR", key::F3},          {"\033OS", key::F4},
    {"\033[15~", key::F5},        {"\033[17~", key::F6},
    {"\033[18~", key::F7},        {"\033[19~", key::F8},
    {"\033[20~", key::F9},        {"\033[21~", key::F10},
    {"\033[1;2S", key::ShiftF4},  {"\033[17;2~", key::ShiftF6},
    {"\033[18;2~", key::ShiftF7}, {"\033[21;2~", key::ShiftF10},
    {"\033OA", key::Up},          {"\033[A", key::Up},
    {"\033OB", key::Down},        {"\033[B", key::Down},
    {"\033OD", key::Left},        {"\033[D", key::Left},
    {"\033OC", key::Right},       {"\033[C", key::Right},
    {"\033[1~", key::Home},       {"\033OH", key::Home},
    {"\033[H", key::Home},        {"\033[4~", key::End},
    {"\033OF", key::End},         {"\033[F", key::End},
    {"\033[5~", key::PgUp},       {"\033[6~", key::PgDn},
    {"\033[2~", key::Ins},        {"\033[3~", key::Del},
    {"\033[1;5D", key::CtrlLeft}, {"\033[1;5C", key::CtrlRight},
    {"\033[1;5A", key::CtrlUp},   {"\033[1;5B", key::CtrlDown},
    {"\033[1;5H", key::CtrlHome}, {"\033[1;5F", key::CtrlEnd},
    {"\033[5;5~", key::CtrlPgUp}, {"\033[6;5~", key::CtrlPgDn},
    {"\033[Z", key::ShiftTab},    {"\033OM", key::Enter},
    {"\033Ok", key::Plus},        {"\033Om", key::Minus},
    {"\r", key::Enter},           {"\t", key::Tab},
    {"\177", key::Backspace},     {"\b", key::Backspace},
    {"\033", key::Esc},           {"\033[1;3A", key::Unknown},
    {"\033[1;2D", key::Unknown},  {"\033x", key::Unknown},
    {"\033[15;5~", key::Unknown}, {"a", 'a'},
    {"\xc3\xa9", 0x82},
};

// The whole table is sent under each entry, whichever of the sequences that entry names. Both
// "\033OA" and "\033[A" must give Up, whether ncurses recognises the bytes and returns a code or
// passes them on as characters.
TEST_P(CursesKeysTest, XtermSequencesDecode) {
    for (const SentKey& sent : kXtermKeys) {
        // The expected vector has one key, so bytes left over from a sequence and decoded as keys
        // of their own fail the test too.
        EXPECT_EQ(Keys(sent.bytes), std::vector<KeyCode>{sent.key})
            << testing::PrintToString(std::string(sent.bytes));
    }
}

TEST_P(CursesKeysTest, TheEntrysOwnSequencesDecode) {
    // Picks the names for the shifted keys at the end of the table: Shift-F10 is kf20 (10 + 10) in
    // the linux style and kf22 (10 + 12) in the other.
    const bool linux_style = ShiftFunctionKeyOffset(GetParam()) == 10;
    const std::pair<const char*, KeyCode> named[] = {
        {"kf1", key::F1},
        {"kf2", key::F2},
        {"kf3", key::F3},
        {"kf4", key::F4},
        {"kf5", key::F5},
        {"kf6", key::F6},
        {"kf7", key::F7},
        {"kf8", key::F8},
        {"kf9", key::F9},
        {"kf10", key::F10},
        {"kcuu1", key::Up},
        {"kcud1", key::Down},
        {"kcub1", key::Left},
        {"kcuf1", key::Right},
        {"khome", key::Home},
        {"kend", key::End},
        {"kpp", key::PgUp},
        {"knp", key::PgDn},
        {"kich1", key::Ins},
        {"kdch1", key::Del},
        {"kcbt", key::ShiftTab},
        {"kLFT5", key::CtrlLeft},
        {"kRIT5", key::CtrlRight},
        {"kUP5", key::CtrlUp},
        {"kDN5", key::CtrlDown},
        {"kHOM5", key::CtrlHome},
        {"kEND5", key::CtrlEnd},
        {"kPRV5", key::CtrlPgUp},
        {"kNXT5", key::CtrlPgDn},
        {linux_style ? "kf14" : "kf16", key::ShiftF4},
        {linux_style ? "kf16" : "kf18", key::ShiftF6},
        {linux_style ? "kf17" : "kf19", key::ShiftF7},
        {linux_style ? "kf20" : "kf22", key::ShiftF10},
    };
    int found = 0;
    for (const auto& [name, key] : named) {
        const char* sequence = tigetstr(name);
        // tigetstr gives a null pointer for a capability the entry lacks and -1 for a name that is
        // not a string capability. Neither may be read as a string, and neither is a failure, as
        // entries differ in the keys they name.
        if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
        ++found;
        EXPECT_EQ(Keys(sequence), std::vector<KeyCode>{key}) << name;
    }
    // Guards against a test that passes because nearly every name was skipped: of the 33 names at
    // least 20 must have been found and sent.
    EXPECT_GE(found, 20);
}

// Whatever the entry's kmous (xterm's is CSI <, which ncurses then gives as KEY_MOUSE), a
// report arrives whole as one event, and none of its bytes as a key.
TEST_P(CursesKeysTest, MouseReportsDecodeAsOneEvent) {
    using B = MouseButton;
    using A = MouseAction;
    // Both report forms are sent under every entry, whichever of them its kmous names, so the
    // introducer may come as a code under one entry and as characters under another.
    const std::pair<const char*, HostEvent> sent[] = {
        {"\033[<0;12;5M", Mouse(B::Left, A::Press, 11, 4)},
        {"\033[<0;12;5m", Mouse(B::Left, A::Release, 11, 4)},
        {"\033[<2;80;25M", Mouse(B::Right, A::Press, 79, 24)},
        {"\033[<32;1;7M", Mouse(B::Left, A::Motion, 0, 6)},
        {"\033[<65;5;6M", Mouse(B::WheelDown, A::Press, 4, 5)},
        {"\033[M !%", Mouse(B::Left, A::Press, 0, 4)},
        {"\033[M#!%", Mouse(B::Left, A::Release, 0, 4)},
    };
    for (const auto& [bytes, event] : sent) {
        EXPECT_EQ(Events(bytes), std::vector<HostEvent>{event})
            << testing::PrintToString(std::string(bytes));
    }
    // The q shows that the decoder stops at the report's last byte and takes nothing of what
    // follows.
    EXPECT_EQ(Events("\033[<0;12;5Mq"),
              (std::vector<HostEvent>{Mouse(B::Left, A::Press, 11, 4), KeyEvent('q')}));
    // An Esc pressed just before a click, both waiting when read.
    EXPECT_EQ(Events("\033\033[<0;12;5Mq"),
              (std::vector<HostEvent>{Mouse(B::Left, A::Press, 11, 4), KeyEvent('q')}));
    // The same with the older form, which has no final letter: its end is known only by counting
    // three bytes after the M. The waiting Esc gives no event of its own.
    EXPECT_EQ(Events("\033\033[M !%q"),
              (std::vector<HostEvent>{Mouse(B::Left, A::Press, 0, 4), KeyEvent('q')}));
}

INSTANTIATE_TEST_SUITE_P(Entries, CursesKeysTest,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen-256color",
                                           "xterm", "linux"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // A test name in GoogleTest may hold only letters, digits and
                             // underscores, so xterm-256color becomes xterm_256color.
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
