// The frame's own commands: switching panes, the sync toggle and the quit keys.
#pragma once

struct ProgramState;

void SwitchPanes(ProgramState& state);
// Flips sync and puts the other pane's cursor on the active cursor's screen position.
void ToggleSync(ProgramState& state);
[[noreturn]] void QuitProgram(ProgramState& state);
// Puts both files' modification times back as they were when opened, then quits.
[[noreturn]] void QuitRestoringStamps(ProgramState& state);
