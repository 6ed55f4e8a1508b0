// Mouse reporting on a real terminal: whether to ask for it, and the bytes that switch it.
//
// The program asks for button-event tracking (DECSET 1002: presses, releases, and a report for
// every new cell the pointer enters while a button is held) with SGR coordinates (DECSET 1006),
// and only from a terminal that can be expected to answer: one whose terminfo entry names a
// mouse sequence (kmous), or whose TERM names a terminal that speaks xterm's mouse protocol.
// Elsewhere nothing is sent and the program runs from the keyboard alone. Giving the terminal
// back sends the off bytes on every way out, whether or not reporting was asked for
// (terminal_restore.h).
#pragma once

#include <string_view>

constexpr std::string_view kMouseReportingOn = "\033[?1002h\033[?1006h";
constexpr std::string_view kMouseReportingOff = "\033[?1002l\033[?1006l";

// True when reporting should be asked for: the entry has kmous, or TERM is one of the
// xterm-compatible names, alone or followed by "-" or "." and a variant ("xterm-256color",
// "screen.xterm-256color", "tmux-direct").
bool WantsMouseReporting(std::string_view terminal_name, bool entry_has_kmous);
