// The frame's own commands: switching panes, the sync toggle, the size change and the quit keys.
#pragma once

struct ProgramState;

void SwitchPanes(ProgramState& state);
// Flips sync and puts the other pane's cursor on the active cursor's screen position.
void ToggleSync(ProgramState& state);
// The terminal changed size while browsing: the screen laid out for it (system/box_scaffold.h).
void ResizeScreen(ProgramState& state);
[[noreturn]] void QuitProgram(ProgramState& state);
// Gives each shown file that this program wrote to the modification time it had when it was
// opened or loaded, unless its time has changed since this program's last write to it; then
// quits. Started read-only, it sets no time and quits as F10 does.
[[noreturn]] void QuitRestoringStamps(ProgramState& state);
