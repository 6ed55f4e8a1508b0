// Which terminals are asked to report the mouse.
#include "host/terminal_mouse.h"

#include <gtest/gtest.h>

namespace {

// A terminal's name must match as a whole part: xterm-kitty and screen.xterm-256color count, but
// xtermish and sterm do not. Where the name does not speak for the protocol, as with linux and
// vt220, a kmous capability in the entry is enough.
TEST(TerminalMouse, ReportingIsAskedOfTerminalsThatNameAMouseOrSpeakXtermsProtocol) {
    const struct {
        const char* term;
        bool kmous;
        bool wanted;
    } cases[] = {
        {"xterm-256color", false, true},
        {"xterm", false, true},
        {"tmux-256color", false, true},
        {"screen.xterm-256color", false, true},
        {"rxvt-unicode-256color", false, true},
        {"foot", false, true},
        {"xterm-kitty", false, true},
        {"st-256color", false, true},
        {"alacritty", false, true},
        {"vt100", false, false},
        {"dumb", false, false},
        {"", false, false},
        {"xtermish", false, false},
        {"sterm", false, false},
        {"linux", true, true},
        {"vt220", true, true},
    };
    // Both inputs go into the message, as either can decide the answer.
    for (const auto& c : cases) {
        EXPECT_EQ(WantsMouseReporting(c.term, c.kmous), c.wanted) << c.term << " " << c.kmous;
    }
}

}  // namespace
