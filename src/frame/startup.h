// Start-up: from the command line to the browsing screen.
//
// RunProgram takes the words the shell passed (program name first) and runs the program over
// the given state, whose host is filled in. It reads the command line first (--help and
// --version end there, see command_line.h). It checks the names, opens and measures both
// files before it asks the host for the terminal (usage: exit 1; "File not found": 2 or 3, with
// the reason in brackets for a name that exists but was refused; null file: 2), then draws the
// screen and enters the main loop. It ends only through the host.
#pragma once

struct ProgramState;

[[noreturn]] void RunProgram(ProgramState& state);

// Start-up without the main loop: returns with the browsing screen drawn, ready for keys.
void StartBrowsing(ProgramState& state);
