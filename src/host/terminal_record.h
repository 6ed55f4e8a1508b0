// The terminal host's own record and the pieces of it that its files share: the program's
// terminal modes (terminal_modes.cpp) and reading input (terminal_input.cpp). Only the terminal
// host's files include this header.
#pragma once

#include <curses.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "host/host_event.h"
#include "host/terminal_colours.h"
#include "host/terminal_keys.h"
#include "host/text_screen.h"

struct TerminalHostRecord {
    SCREEN* screen = nullptr;  // set from take_over to end_program
    ColourMode colour_mode = ColourMode::Mono;
    KeyDecodeMap keys;
    int rows = 25;                 // the terminal's rows as last known, at most a screen's
    bool mouse_reporting = false;  // the terminal is asked to report the mouse

    TextScreen shown;  // what the terminal shows, as of the last present
    // The attribute each cell was handed to ncurses with (see PresentedAttr).
    std::array<uint8_t, kMaxScreenRows * kScreenCols> presented_attr{};
    bool repaint_all = true;   // shown is not to be trusted (start, size change, continued)
    bool shape_known = false;  // the terminal's cursor shape is shown.cursor_shape
    int64_t last_present_ms = 0;

    bool size_changed = false;    // a size change not yet handed out as an event
    InputStream input;            // items read ahead of the event being decoded
    std::deque<HostEvent> ready;  // events event_waiting found, for wait_event
};

int64_t MonotonicMs();
// Writes the bytes to the terminal whole (retrying after a signal).
void WriteBytes(std::string_view bytes);

// The modes (terminal_modes.cpp). ApplyProgramModes puts the terminal in the program's modes,
// at the start and again after a stop: ncurses' own through a refresh (raw input, no echo, the
// alternate screen, keypad transmit), then what the program turns on beyond them (mouse
// reporting, where the terminal is asked for it), and marks everything to be repainted. The way
// back is the restore record's (terminal_restore.h), armed by ArmGiveBack with the bytes for the
// terminal's rows now.
void ApplyProgramModes(TerminalHostRecord& record);
void ArmGiveBack(const termios& saved_modes, int terminal_rows);
// After a size change: the restore leaves the cursor on the new last row.
void RearmGiveBack(int terminal_rows);
// After the program was continued (the shell may have put the terminal in its own modes, and
// the size may have changed meanwhile): applies the program's modes again, repaints everything
// and notes a size change for the next event; false when it was not continued.
bool TakeBackAfterStop(TerminalHostRecord& record);

// Input (terminal_input.cpp). ReadEvent reads the next event, waiting for it up to
// `timeout_ms` (kBlockMs: no limit; 0: only one already there); none when nothing came within
// the time, or when the program was continued (the caller presents and waits again). A size
// change is an event of its own, after the event being decoded when it came in the middle of
// one; it sets the rows presented from then on.
constexpr int kBlockMs = -1;
constexpr int kEscDelayMs = 25;
std::optional<HostEvent> ReadEvent(TerminalHostRecord& record, int timeout_ms);
// Sets up the items' stream that decoding reads further items from.
void SetUpInput(TerminalHostRecord& record);
