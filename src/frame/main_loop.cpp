// The main loop: bring the screen up to date, wait for one key, run its command.
#include "frame/main_loop.h"

#include "frame/aligned_keys.h"
#include "frame/pane_commands.h"
#include "program_state.h"
#include "view/diff_marking.h"

void RunKeyCommand(ProgramState& state, KeyCode code) {
    // Not a key the user presses: the terminal changed size.
    if (code == key::Resize) {
        ResizeScreen(state);
        return;
    }
    // The aligned view's own bindings come first while it is on.
    if (state.aligned.on && RunAlignedKey(state, code)) return;
    const KeyBinding* binding = FindKeyBinding(code);
    if (binding == nullptr) return;
    if (binding->kind == CommandKind::Navigation) {
        if (state.SyncMode) binding->navigate(state, OtherPane(state.ActivePane));
        binding->navigate(state, state.ActivePane);
    } else if (binding->run != nullptr) {
        binding->run(state);
    }
}

void RefreshAfterCommand(ProgramState& state) {
    if (state.LastKey == 0) return;
    MarkDifferences(state);
    UpdateStatus(state);
}

void RunKeyPass(ProgramState& state, KeyCode code) {
    state.LastKey = code;
    RunKeyCommand(state, code);
    RefreshAfterCommand(state);
}

void MainLoop(ProgramState& state) {
    RefreshAfterCommand(state);
    for (;;) RunKeyPass(state, ReadKeyCode(state));
}
