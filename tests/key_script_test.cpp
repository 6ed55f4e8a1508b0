// The key-script language: words to steps, and the errors it reports.
#include "host/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Steps = std::vector<ScriptStep>;

// Builds the step for one key. Typed ahead stays false unless a case asks for it, which the tables
// do for words that start with "!".
ScriptStep K(KeyCode code, bool typed_ahead = false) { return ScriptStep{code, typed_ahead}; }

// The action comes first here but MouseReport takes the button first, so keep the initialiser's
// order when changing either. The key code is None because the step's meaning lies in its mouse
// report.
ScriptStep M(MouseAction action, MouseButton button, int col, int row, bool typed_ahead = false) {
    ScriptStep step{key::None, typed_ahead};
    step.kind = StepKind::Mouse;
    step.mouse = MouseReport{button, action, col, row};
    return step;
}

// Rows come first because a plain "resize 40" gives only rows and leaves 80 columns. The script
// text has the other order: "resize 70x25" is Resize(25, false, 70).
ScriptStep Resize(int rows, bool typed_ahead = false, int cols = 80) {
    ScriptStep step{key::None, typed_ahead};
    step.kind = StepKind::Resize;
    step.rows = rows;
    step.cols = cols;
    return step;
}

ScriptStep Shift(ShiftState shift, bool typed_ahead = false) {
    ScriptStep step{key::None, typed_ahead};
    step.kind = StepKind::Shift;
    step.shift = shift;
    return step;
}

// Takes no typed-ahead flag, since the parser refuses "!wait".
ScriptStep Pause(int64_t cs) {
    ScriptStep step;
    step.kind = StepKind::Pause;
    step.pause_cs = cs;
    return step;
}

// Takes no typed-ahead flag either: "!@x" is an error.
ScriptStep At(const std::string& name) {
    ScriptStep step;
    step.kind = StepKind::Checkpoint;
    step.name = name;
    return step;
}

using A = MouseAction;
using B = MouseButton;

// A prefix such as "=", "!", "@" or "#" standing alone is an ordinary key, and so is a lone "*". A
// click is a press and a release in the same cell.
TEST(KeyScript, WordsGiveTheirSteps) {
    // A repeat count needs digits after the word's last star: "=ab*2" types abab and "**2" types
    // two stars, but "=k*9=" types its four characters as they stand. Release has no arguments and
    // uses the last button and cell, so after "press 1 2 move 3 4" it reports the left button at
    // 3, 4. A move with nothing held reports no button, and a wheel turn does not disturb a held
    // one.
    const std::pair<const char*, Steps> cases[] = {
        {"", {}},
        {"+ - a @ # = ! *", {K('+'), K('-'), K('a'), K('@'), K('#'), K('='), K('!'), K('*')}},
        {"F1 F10 S-F1 S-F4 S-F7 S-F10",
         {K(key::F1), K(key::F10), K(340), K(key::ShiftF4), K(key::ShiftF7), K(key::ShiftF10)}},
        {"Tab BTab Enter Esc Space BSpace",
         {K(key::Tab), K(key::ShiftTab), K(key::Enter), K(key::Esc), K(key::Space),
          K(key::Backspace)}},
        {"Home End PgUp PgDn Up Down Left Right Ins Del",
         {K(key::Home), K(key::End), K(key::PgUp), K(key::PgDn), K(key::Up), K(key::Down),
          K(key::Left), K(key::Right), K(key::Ins), K(key::Del)}},
        {"C-Left C-Right C-Up C-Down C-Home C-End C-PgUp C-PgDn",
         {K(key::CtrlLeft), K(key::CtrlRight), K(key::CtrlUp), K(key::CtrlDown), K(key::CtrlHome),
          K(key::CtrlEnd), K(key::CtrlPgUp), K(key::CtrlPgDn)}},
        {"#27 #0 #65535", {K(27), K(0), K(65535)}},
        {"F7 =AB Enter", {K(key::F7), K('A'), K('B'), K(key::Enter)}},
        {"PgDn*3 =ab*2 **2",
         {K(key::PgDn), K(key::PgDn), K(key::PgDn), K('a'), K('b'), K('a'), K('b'), K('*'),
          K('*')}},
        {"=k*9= =2*x", {K('k'), K('*'), K('9'), K('='), K('2'), K('*'), K('x')}},
        {"!Esc !x !#13*2 !=ok",
         {K(key::Esc, true), K('x', true), K(13, true), K(13, true), K('o', true), K('k', true)}},
        {"F7 @found F10 @end", {K(key::F7), At("found"), K(key::F10), At("end")}},
        {"click 10 5", {M(A::Press, B::Left, 10, 5), M(A::Release, B::Left, 10, 5)}},
        {"click 0 24 right", {M(A::Press, B::Right, 0, 24), M(A::Release, B::Right, 0, 24)}},
        {"press 1 2 move 3 4 release move 5 6",
         {M(A::Press, B::Left, 1, 2), M(A::Motion, B::Left, 3, 4), M(A::Release, B::Left, 3, 4),
          M(A::Motion, B::None, 5, 6)}},
        {"press 7 8 right release release",
         {M(A::Press, B::Right, 7, 8), M(A::Release, B::Right, 7, 8),
          M(A::Release, B::Right, 7, 8)}},
        {"!click 1 1", {M(A::Press, B::Left, 1, 1, true), M(A::Release, B::Left, 1, 1, true)}},
        {"click 2 3 middle press 4 5 middle release",
         {M(A::Press, B::Middle, 2, 3), M(A::Release, B::Middle, 2, 3),
          M(A::Press, B::Middle, 4, 5), M(A::Release, B::Middle, 4, 5)}},
        {"wheel 6 7 up !wheel 8 9 down",
         {M(A::Press, B::WheelUp, 6, 7), M(A::Press, B::WheelDown, 8, 9, true)}},
        {"press 1 1 wheel 2 2 down move 3 3",
         {M(A::Press, B::Left, 1, 1), M(A::Press, B::WheelDown, 2, 2),
          M(A::Motion, B::Left, 3, 3)}},
        {"wait 50 resize 40 !resize 30 wait 8640000",
         {Pause(50), Resize(40), Resize(30, true), Pause(8640000)}},
        {"resize 70x25 !resize 100x18", {Resize(25, false, 70), Resize(18, true, 100)}},
        {"shift down a !shift up", {Shift(ShiftState::Down), K('a'), Shift(ShiftState::Up, true)}},
        {"  Up\tDown\n\nEnter  ", {K(key::Up), K(key::Down), K(key::Enter)}},
    };
    for (const auto& [text, steps] : cases) {
        const KeyScript script = ParseKeyScript(text);
        EXPECT_TRUE(script.ok()) << text << ": " << script.error;
        EXPECT_EQ(script.steps, steps) << text;
    }
}

// ParseKeyScript splits its text at blanks, tabs and newlines, so "=a b" would fall into two words
// there. ParseKeyWords takes words already split, and the blank inside one becomes a key of its
// own.
TEST(KeyScript, AWordMayHoldBlanksWhenGivenAsWords) {
    const KeyScript script = ParseKeyWords({"=a b", "Enter"});
    ASSERT_TRUE(script.ok()) << script.error;
    EXPECT_EQ(script.steps, (Steps{K('a'), K(' '), K('b'), K(key::Enter)}));
}

// Places count from 1 and include arguments, so in "Up click x 5" the bad "x" is word 3. When an
// argument is missing, the message quotes the command but gives the place of the last word
// present: "click 10" reports word 2 "click".
TEST(KeyScript, ErrorsNameTheWordAndItsPlaceAndGiveNoSteps) {
    // Several rows stand one past a limit that the table of good words reaches: 65535 is a key
    // code and 65536 is not.
    const std::pair<const char*, const char*> cases[] = {
        {"Foo", "word 1 \"Foo\""},
        {"F7 Bar F10", "word 2 \"Bar\""},
        {"f7", "word 1 \"f7\""},
        {"F11", "word 1 \"F11\""},
        {"#x", "word 1 \"#x\""},
        {"#65536", "word 1 \"#65536\""},
        {"a*0", "word 1 \"a*0\""},
        {"a*1000001", "word 1 \"a*1000001\""},
        {"*3", "word 1 \"*3\""},
        {"!@x", "word 1 \"!@x\""},
        {"click 10", "word 2 \"click\": a number is missing"},
        {"Up click x 5", "word 3 \"x\": wants a number"},
        {"press 1 -2", "word 3 \"-2\""},
        {"move 10000 1", "word 2 \"10000\""},
        {"wait", "word 1 \"wait\": a number is missing"},
        {"wait 0", "word 2 \"0\""},
        {"!wait 5", "word 1 \"wait\": a pause cannot be typed ahead"},
        {"resize 0", "word 2 \"0\""},
        {"resize forty", "word 2 \"forty\""},
        {"resize", "word 1 \"resize\": a size is missing"},
        {"resize 0x25", "word 2 \"0x25\": wants ROWS or COLSxROWS"},
        {"resize 80x", "word 2 \"80x\""},
        {"resize x25", "word 2 \"x25\""},
        {"wheel 3 4", "word 3 \"wheel\": \"up\" or \"down\" is missing"},
        {"wheel 3 4 left", "word 4 \"left\": wants \"up\" or \"down\""},
        {"wheel up", "word 2 \"up\": wants a number"},
        {"shift", "word 1 \"shift\": \"up\" or \"down\" is missing"},
        {"shift left", "word 2 \"left\": wants \"up\" or \"down\""},
    };
    for (const auto& [text, error] : cases) {
        const KeyScript script = ParseKeyScript(text);
        EXPECT_FALSE(script.ok()) << text;
        // Searches for a part of the message, so a row may give only the word and its place and
        // leave the explanation open.
        EXPECT_NE(script.error.find(error), std::string::npos) << text << ": " << script.error;
        // Steps read before the error are dropped too: "F7 Bar F10" must not leave the F7 behind,
        // or a caller could play half a script.
        EXPECT_TRUE(script.steps.empty()) << text;
    }
}

}  // namespace
