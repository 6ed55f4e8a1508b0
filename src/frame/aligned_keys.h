// The keys of the aligned view: the bindings that take the place of the key table's while the
// view is on, as data; every key not in this table runs the key table's command.
//
// Navigation keys move over columns (view/aligned_navigation.h); Enter (sync stays on) and F6
// do nothing; F8 maps the columns (commands/aligned_map.h); "+", "-", Shift-F7, F4, Shift-F4
// and F9 are commands/aligned_commands.h's. A
// click on a byte cell puts the one cursor on its column, a drag of the thumb moves the view by
// the columns a row of the thumb stands for, and the wheel moves it as Ctrl-Up or Ctrl-Down.
#pragma once

#include <cstddef>

#include "host/key_codes.h"

struct ProgramState;

struct AlignedKeyBinding {
    KeyCode code;
    void (*run)(ProgramState& state);
};

const AlignedKeyBinding* AlignedKeyTableBegin();
size_t AlignedKeyTableSize();

// Runs the aligned view's command for the code; false when it has none.
bool RunAlignedKey(ProgramState& state, KeyCode code);
