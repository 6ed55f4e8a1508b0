// The main loop, the key table and the dispatch of one key.
#pragma once

#include <cstddef>

#include "host/host.h"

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

// Runs the command bound to the code (nothing for an unbound code).
void RunKeyCommand(ProgramState& state, KeyCode code);
[[noreturn]] void MainLoop(ProgramState& state);
