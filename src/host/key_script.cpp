// The key-script parser: words to script steps.
#include "host/key_script.h"

#include <array>
#include <cstdint>

namespace {

struct KeyName {
    std::string_view name;
    KeyCode code;
};

// Names match exactly, case included, and none is a single character, because KeyCodes takes those
// as plain keys before it looks here. Codes written as numbers have no constant in key_codes.h.
// The array size must grow with each new entry.
constexpr std::array<KeyName, 44> kKeyNames{{
    {"F1", key::F1},
    {"F2", key::F2},
    {"F3", key::F3},
    {"F4", key::F4},
    {"F5", key::F5},
    {"F6", key::F6},
    {"F7", key::F7},
    {"F8", key::F8},
    {"F9", key::F9},
    {"F10", key::F10},
    {"S-F1", 340},
    {"S-F2", 341},
    {"S-F3", 342},
    {"S-F4", key::ShiftF4},
    {"S-F5", 344},
    {"S-F6", key::ShiftF6},
    {"S-F7", key::ShiftF7},
    {"S-F8", 347},
    {"S-F9", 348},
    {"S-F10", key::ShiftF10},
    {"Tab", key::Tab},
    {"BTab", key::ShiftTab},
    {"Enter", key::Enter},
    {"Esc", key::Esc},
    {"Space", key::Space},
    {"BSpace", key::Backspace},
    {"Home", key::Home},
    {"End", key::End},
    {"PgUp", key::PgUp},
    {"PgDn", key::PgDn},
    {"Up", key::Up},
    {"Down", key::Down},
    {"Left", key::Left},
    {"Right", key::Right},
    {"Ins", key::Ins},
    {"Del", key::Del},
    {"C-Left", key::CtrlLeft},
    {"C-Right", key::CtrlRight},
    {"C-Up", key::CtrlUp},
    {"C-Down", key::CtrlDown},
    {"C-Home", key::CtrlHome},
    {"C-End", key::CtrlEnd},
    {"C-PgUp", key::CtrlPgUp},
    {"C-PgDn", key::CtrlPgDn},
}};

constexpr int64_t kMostRepeats = 1000000;
constexpr int64_t kMostCell = 9999;
constexpr int64_t kMostPause = 8640000;  // a day

// A whole word of decimal digits from `least` to `most`.
bool ParseNumber(std::string_view word, int64_t least, int64_t most, int64_t* number) {
    // Ten digits at most keep the value below 10000000000, so the sum cannot overflow 64 bits.
    // Leading zeros count toward the ten.
    if (word.empty() || word.size() > 10) return false;
    int64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // On failure *number keeps what the caller put there; Word relies on this for its default of
    // one repeat.
    if (value < least || value > most) return false;
    *number = value;
    return true;
}

// The parser's place in the words, and what the mouse did last.
struct Parser {
    // Only a reference, so the caller's vector must outlive the parser.
    const std::vector<std::string_view>& words;
    size_t next = 0;
    KeyScript script{};
    MouseButton held = MouseButton::None;
    // Left to begin with, so a "release" before any press still names a button.
    MouseButton last_pressed = MouseButton::Left;
    int col = 0;
    int row = 0;

    bool Fail(std::string_view word, std::string_view why) {
        // `next` has already moved past the word taken, so it gives the place counted from 1: in
        // "F1 Foo" the error says word 2. The result is always false, which lets callers return
        // the call itself.
        script.error =
            "word " + std::to_string(next) + " \"" + std::string(word) + "\": " + std::string(why);
        return false;
    }

    bool TakeNumber(std::string_view command, int64_t least, int64_t most, int64_t* number) {
        if (next >= words.size()) return Fail(command, "a number is missing after it");
        const std::string_view word = words[next++];
        if (!ParseNumber(word, least, most, number)) {
            return Fail(word, "wants a number from " + std::to_string(least) + " to " +
                                  std::to_string(most));
        }
        return true;
    }

    // ROWS, or COLSxROWS ("70x25").
    bool TakeSize(std::string_view command, ScriptStep* step) {
        if (next >= words.size()) return Fail(command, "a size is missing after it");
        const std::string_view word = words[next++];
        // "70x25" splits at index 2 into 70 columns and 25 rows, while a plain "25" keeps the
        // default of 80 columns. "70x" and "x25" fail because ParseNumber refuses an empty half,
        // and a second "x" fails as a non-digit.
        const size_t x = word.find('x');
        int64_t cols = kResizeDefaultCols;
        int64_t rows = 0;
        const bool parsed = x == std::string_view::npos
                                ? ParseNumber(word, 1, kMostCell, &rows)
                                : ParseNumber(word.substr(0, x), 1, kMostCell, &cols) &&
                                      ParseNumber(word.substr(x + 1), 1, kMostCell, &rows);
        if (!parsed) {
            return Fail(word,
                        "wants ROWS or COLSxROWS, each from 1 to " + std::to_string(kMostCell));
        }
        step->rows = static_cast<int>(rows);
        step->cols = static_cast<int>(cols);
        return true;
    }

    bool TakeCell(std::string_view command) {
        int64_t c = 0;
        int64_t r = 0;
        // The column is read first. Both numbers go through locals, so the remembered cell changes
        // only when both parsed.
        if (!TakeNumber(command, 0, kMostCell, &c) || !TakeNumber(command, 0, kMostCell, &r)) {
            return false;
        }
        col = static_cast<int>(c);
        row = static_cast<int>(r);
        return true;
    }

    // The button is optional, so a word that is neither "right" nor "middle" stays in place for
    // the next step. "left" is not taken here either: it would be read as a word of its own.
    MouseButton TakeButton() {
        if (next < words.size() && words[next] == "right") {
            ++next;
            return MouseButton::Right;
        }
        if (next < words.size() && words[next] == "middle") {
            ++next;
            return MouseButton::Middle;
        }
        return MouseButton::Left;
    }

    // "up" or "down" after `command`: a turn of the wheel, a Shift key's move.
    bool TakeUpOrDown(std::string_view command, bool* up) {
        if (next >= words.size()) return Fail(command, "\"up\" or \"down\" is missing after it");
        const std::string_view word = words[next++];
        if (word != "up" && word != "down") return Fail(word, "wants \"up\" or \"down\"");
        *up = word == "up";
        return true;
    }

    // The report carries the remembered cell, so a command with its own cell must call TakeCell
    // first; "release" reuses the last one.
    void AddMouse(MouseAction action, MouseButton button, bool typed_ahead) {
        ScriptStep step{key::None, typed_ahead};
        step.kind = StepKind::Mouse;
        step.mouse = MouseReport{button, action, col, row};
        script.steps.push_back(step);
    }

    void Press(MouseButton button, bool typed_ahead) {
        AddMouse(MouseAction::Press, button, typed_ahead);
        held = button;
        last_pressed = button;
    }

    void Release(bool typed_ahead) {
        // With no button down, the one last pressed is named again, so a repeated "release" still
        // gives a report with a button.
        AddMouse(MouseAction::Release, held != MouseButton::None ? held : last_pressed,
                 typed_ahead);
        held = MouseButton::None;
    }

    // A word that starts a step of its own words; false with no error when it is none.
    bool CommandWord(std::string_view word, bool typed_ahead, bool* done) {
        *done = true;
        if (word == "click") {
            if (!TakeCell(word)) return false;
            // Press sets `held` just before Release reads it, so both reports name the same button
            // and cell, and no button is held after a click.
            Press(TakeButton(), typed_ahead);
            Release(typed_ahead);
        } else if (word == "press") {
            if (!TakeCell(word)) return false;
            Press(TakeButton(), typed_ahead);
        } else if (word == "release") {
            Release(typed_ahead);
        } else if (word == "wheel") {
            bool up = true;
            if (!TakeCell(word) || !TakeUpOrDown(word, &up)) return false;
            // The wheel bypasses Press, so a turn during a drag leaves the held button as it was,
            // and no release follows.
            AddMouse(MouseAction::Press, up ? MouseButton::WheelUp : MouseButton::WheelDown,
                     typed_ahead);
        } else if (word == "move") {
            if (!TakeCell(word)) return false;
            // The cell is remembered for what follows: "press 2 3 move 5 3 release" presses left
            // at column 2, then drags to and releases at column 5.
            AddMouse(MouseAction::Motion, held, typed_ahead);
        } else if (word == "resize") {
            ScriptStep step{key::None, typed_ahead};
            step.kind = StepKind::Resize;
            if (!TakeSize(word, &step)) return false;
            script.steps.push_back(step);
        } else if (word == "shift") {
            ScriptStep step{key::None, typed_ahead};
            step.kind = StepKind::Shift;
            bool up = true;
            if (!TakeUpOrDown(word, &up)) return false;
            step.shift = up ? ShiftState::Up : ShiftState::Down;
            script.steps.push_back(step);
        } else if (word == "wait") {
            if (typed_ahead) return Fail(word, "a pause cannot be typed ahead");
            ScriptStep step;
            step.kind = StepKind::Pause;
            // The least is 1, so "wait 0" is an error. The step is added only once its number has
            // parsed.
            if (!TakeNumber(word, 1, kMostPause, &step.pause_cs)) return false;
            script.steps.push_back(step);
        } else {
            *done = false;
        }
        return true;
    }

    // The codes one key word stands for (without its "!" and "*N"); errors show `whole`.
    bool KeyCodes(std::string_view word, std::string_view whole, std::vector<KeyCode>* codes) {
        // Tested first, so a lone "=", "#", "*", "!" or "@" is that key itself. The cast to
        // uint8_t keeps characters above 127 in the range 128 to 255 where char is signed; byte
        // 0xE9 would otherwise become 0xFFE9.
        if (word.size() == 1) {
            codes->push_back(static_cast<uint8_t>(word.front()));
        } else if (word.front() == '=') {
            for (char c : word.substr(1)) codes->push_back(static_cast<uint8_t>(c));
        } else if (word.front() == '#') {
            int64_t code = 0;
            if (!ParseNumber(word.substr(1), 0, 0xFFFF, &code)) {
                return Fail(whole, "wants a key code from 0 to 65535 after #");
            }
            codes->push_back(static_cast<KeyCode>(code));
        } else {
            // The caller hands in an empty vector, so one still empty after the search means that
            // no name matched.
            for (const KeyName& k : kKeyNames) {
                if (k.name == word) codes->push_back(k.code);
            }
            if (codes->empty()) return Fail(whole, "is no key name or word of a script");
        }
        return true;
    }

    // Takes one word and whatever words its command needs, and adds the steps. A false result
    // means that script.error is set.
    bool Word() {
        std::string_view word = words[next++];
        // ParseKeyScript never makes an empty word, but a caller of ParseKeyWords can pass one;
        // the calls to front() further on need at least one character.
        if (word.empty()) return true;
        // Checkpoints come before the "!" and "*N" handling, so "@a*3" is a checkpoint named
        // "a*3".
        if (word.size() > 1 && word.front() == '@') {
            ScriptStep step;
            step.kind = StepKind::Checkpoint;
            step.name = std::string(word.substr(1));
            script.steps.push_back(step);
            return true;
        }
        const std::string_view whole = word;
        bool typed_ahead = false;
        // Just one "!" is removed, so "!!" is the key "!" typed ahead.
        if (word.size() > 1 && word.front() == '!') {
            typed_ahead = true;
            word.remove_prefix(1);
        }
        bool done = false;
        // Commands are matched before a repeat is split off, so they cannot be repeated:
        // "release*2" ends as an unknown key name.
        if (!CommandWord(word, typed_ahead, &done)) return false;
        if (done) return true;
        int64_t times = 1;
        const size_t star = word.rfind('*');
        // The last star counts and something must stand before it: "**3" is three stars, and
        // "=a*b" stays text because "b" is no number. The wide range lets "a*0" through to the
        // message about repeats instead of the one about key names.
        if (word.size() > 2 && star != std::string_view::npos && star > 0 &&
            star + 1 < word.size() && ParseNumber(word.substr(star + 1), 0, INT64_MAX, &times)) {
            if (times < 1 || times > kMostRepeats) {
                return Fail(whole, "repeats from 1 to " + std::to_string(kMostRepeats) + " times");
            }
            word = word.substr(0, star);
        }
        std::vector<KeyCode> codes;
        if (!KeyCodes(word, whole, &codes)) return false;
        // The whole sequence repeats, not each character: "=ab*2" gives a, b, a, b. Each step
        // carries the typed-ahead mark.
        for (int64_t n = 0; n < times; ++n) {
            for (KeyCode code : codes) script.steps.push_back(ScriptStep{code, typed_ahead});
        }
        return true;
    }
};

}  // namespace

KeyScript ParseKeyWords(const std::vector<std::string_view>& words) {
    Parser parser{words};
    while (parser.next < words.size()) {
        if (!parser.Word()) {
            // Steps parsed before the bad word are dropped, so a failed script cannot be run in
            // part.
            parser.script.steps.clear();
            break;
        }
    }
    // A member of a local is not moved on return by itself; without std::move the steps would be
    // copied.
    return std::move(parser.script);
}

KeyScript ParseKeyScript(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') ++i;
        // Trailing blanks leave start equal to i, and no word is added. The words are views into
        // `text`, which must stay alive until parsing is done.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return ParseKeyWords(words);
}

// This text is not built from kKeyNames, so a new key name or command has to be added here by hand
// too.
std::string_view KeyScriptSummary() {
    return "KEY: a character, F1-F10, S-F1-S-F10, Tab, BTab, Enter, Esc, Space, BSpace, Home, "
           "End, PgUp, PgDn, Up, Down, Left, Right, Ins, Del, C-Left, C-Right, C-Up, C-Down, "
           "C-Home, C-End, C-PgUp, C-PgDn, #CODE or =TEXT; KEY*N repeats, !KEY is typed ahead; "
           "click COL ROW [right|middle], press COL ROW [right|middle], release, move COL ROW, "
           "wheel COL ROW up|down, resize ROWS or COLSxROWS, shift up|down, "
           "wait CS, @CHECKPOINT";
}
