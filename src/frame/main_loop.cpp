// The main loop: bring the screen up to date, wait for one key, run its command.
#include "frame/main_loop.h"

#include "program_state.h"
#include "view/diff_marking.h"

void RunKeyCommand(ProgramState& state, KeyCode code) {
    const KeyBinding* binding = FindKeyBinding(code);
    if (binding == nullptr) return;
    if (binding->kind == CommandKind::Navigation) {
        if (state.SyncMode) binding->navigate(state, OtherPane(state.ActivePane));
        binding->navigate(state, state.ActivePane);
    } else if (binding->run != nullptr) {
        binding->run(state);
    }
}

void MainLoop(ProgramState& state) {
    for (;;) {
        if (state.LastKey != 0) {
            MarkDifferences(state);
            UpdateStatus(state);
        }
        state.LastKey = ReadKeyCode(state);
        RunKeyCommand(state, state.LastKey);
    }
}
