// Screen services over the TextScreen: the three save slots, the function-key bars and the
// shapes of the text cursor.
//
// A save slot holds the whole screen, every row, and the cursor. ShowKeyBar writes the bar's 80
// characters into the last row without touching its attributes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/text_screen.h"

struct ProgramState;

struct ScreenSaveSlots {
    std::array<TextScreen, 4> slot{};  // slots 1 to 3 are used
};

enum class KeyBar { Normal = 1, NumbersOnly = 2, Shifted = 3 };

// The 80-character text of a bar.
std::string_view FunctionKeyBarText(KeyBar bar);

void SaveScreen(ProgramState& state, int slot);
void RestoreScreen(ProgramState& state, int slot);
void ShowKeyBar(ProgramState& state, KeyBar bar);
void HideCursor(ProgramState& state);
void LineCursor(ProgramState& state);
void BlockCursor(ProgramState& state);
void ShowEditCursor(ProgramState& state);
void ToggleInsertMode(ProgramState& state);
// The mouse pointer is the terminal's own; these only keep the logic's calling rules visible.
inline void MouseHide(ProgramState&) {}
inline void MouseShow(ProgramState&) {}
