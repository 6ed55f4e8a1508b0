// The main loop, the key table and the dispatch of one key.
#pragma once

#include <cstddef>

#include "host/key_codes.h"

struct ProgramState;

enum class CommandKind { Navigation, Command };

struct KeyBinding {
    KeyCode code;
    CommandKind kind;
    void (*navigate)(ProgramState& state, int pane);  // for navigation keys
    void (*run)(ProgramState& state);                 // for every other command
};

// The key table, one row per bound key.
const KeyBinding* FindKeyBinding(KeyCode code);
const KeyBinding* KeyTableBegin();
size_t KeyTableSize();

// Runs the command bound to the code (nothing for an unbound code); key::Resize lays the screen
// out for the terminal's new size.
void RunKeyCommand(ProgramState& state, KeyCode code);
// The pass after a command: recolours both panes' cells by difference and rewrites the status
// fields, unless the command left LastKey at 0 (nothing to bring up to date).
void RefreshAfterCommand(ProgramState& state);
// One pass of the main loop for a key: LastKey is the code, its command runs, then the refresh.
void RunKeyPass(ProgramState& state, KeyCode code);
// Refreshes, then runs a pass for every key read; ends only through the host.
[[noreturn]] void MainLoop(ProgramState& state);
