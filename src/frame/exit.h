// The program's single way out.
#pragma once

struct ProgramState;

// Restores the user's screen, closes both files, releases the windows, gives the terminal back
// and ends with the code (through the host, so a headless run ends too).
[[noreturn]] void ExitProgram(ProgramState& state, int code);
