// Screen services over the TextScreen: the three save slots, the function-key bars and the
// shapes of the text cursor.
//
// A save slot holds the whole screen, every row, and the cursor. UserScreen keeps what the
// terminal showed before the program (given back at the end), UnderBox the screen under the box
// that is open, UnderMessage the screen under a message box (which may stand over a box).
// ShowKeyBar writes the bar's 80 characters into the last row without touching its attributes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/text_screen.h"

struct ProgramState;

enum class SaveSlot { UserScreen = 0, UnderBox = 1, UnderMessage = 2 };

struct ScreenSaveSlots {
    std::array<TextScreen, 3> slot{};  // indexed by SaveSlot
    TextScreen& operator[](SaveSlot s) { return slot[static_cast<size_t>(s)]; }
    const TextScreen& operator[](SaveSlot s) const { return slot[static_cast<size_t>(s)]; }
};

enum class KeyBar { Normal = 1, NumbersOnly = 2, Shifted = 3 };

// The 80-character text of a bar.
std::string_view FunctionKeyBarText(KeyBar bar);

void SaveScreen(ProgramState& state, SaveSlot slot);
void RestoreScreen(ProgramState& state, SaveSlot slot);
void ShowKeyBar(ProgramState& state, KeyBar bar);
void HideCursor(ProgramState& state);
void LineCursor(ProgramState& state);
void BlockCursor(ProgramState& state);
void ShowEditCursor(ProgramState& state);
void ToggleInsertMode(ProgramState& state);
// The mouse pointer is the terminal's own; these only keep the logic's calling rules visible.
inline void MouseHide(ProgramState&) {}
inline void MouseShow(ProgramState&) {}
