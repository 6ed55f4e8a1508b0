/*
 * Builds a ProgramState whose host operations are small stubs, with keys served from a list.
 * host_data points back to the ScriptedHost, which is how the key callback finds its list and its
 * records. Both running out of keys and the program's exit leave the operation by throwing
 * ScriptEnded, which RunScripted catches.
 */
#include "support/scripted_host.h"

namespace {

ScriptedHost& HostOf(ProgramState& state) { return *static_cast<ScriptedHost*>(state.host_data); }

KeyCode ScriptedWaitKey(ProgramState& state) {
    ScriptedHost& host = HostOf(state);
    // Recorded before the check for keys, so the wait that finds none left is recorded too: two
    // keys used up give three screens.
    host.at_wait.push_back(state.screen);
    host.modal_at_wait.push_back(state.ModalState);
    if (host.keys_used >= host.keys.size()) throw ScriptEnded{kKeysExhaustedExit};
    return host.keys[host.keys_used++];
}

bool ScriptedKeyAvailable(ProgramState&) { return false; }

}  // namespace

std::unique_ptr<ScriptedHost> MakeScriptedHost(int rows, bool monochrome) {
    auto host = std::make_unique<ScriptedHost>();
    ProgramState& state = *host->state;
    state.host = HostOps{
        [](ProgramState&, std::string_view) {},
        [](ProgramState&, std::string_view) { return true; },
        [](ProgramState&, DisplayFacts*, std::string*) { return true; },
        [](ProgramState&) {},
        ScriptedWaitKey,
        ScriptedKeyAvailable,
        [](ProgramState&) -> int64_t { return 0; },
        [](ProgramState&, int code) { throw ScriptEnded{code}; },
    };
    // Moving the unique_ptr out leaves the object where it is, so this pointer stays valid.
    state.host_data = host.get();
    state.monochrome = monochrome;
    state.scheme = SelectColorScheme(monochrome);
    state.geo = ComputeGeometry(rows);
    state.screen = TextScreen{};
    state.screen.rows = rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kScreenCols; ++c)
            PutCell(state.screen, c, r, ' ', state.scheme.AttrByte);
    }
    // Saved before the key bar is drawn, so the slot holds the blank screen.
    SaveScreen(state, SaveSlot::UserScreen);
    ShowKeyBar(state, KeyBar::Normal);
    HideCursor(state);
    return host;
}
