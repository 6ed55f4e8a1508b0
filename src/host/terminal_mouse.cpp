// Whether a terminal is asked to report the mouse.
#include "host/terminal_mouse.h"

#include <array>

namespace {

// Terminals, and the multiplexers that stand for them, known to speak xterm's mouse protocol
// with SGR coordinates.
constexpr std::array<std::string_view, 16> kXtermMouseTerminals = {
    "xterm", "rxvt", "screen", "tmux",    "alacritty", "foot",   "kitty",  "wezterm",
    "st",    "vte",  "gnome",  "konsole", "putty",     "mintty", "iterm2", "contour",
};

bool NamesTerminal(std::string_view name, std::string_view family) {
    if (name.substr(0, family.size()) != family) return false;
    if (name.size() == family.size()) return true;
    const char after = name[family.size()];
    return after == '-' || after == '.';
}

}  // namespace

bool WantsMouseReporting(std::string_view terminal_name, bool entry_has_kmous) {
    if (entry_has_kmous) return true;
    for (std::string_view family : kXtermMouseTerminals) {
        if (NamesTerminal(terminal_name, family)) return true;
    }
    return false;
}
