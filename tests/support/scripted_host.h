// A minimal host for calling one operation of the program directly, without start-up: a fresh
// state with the screen, colour scheme and geometry of the given rows, keys from a list.
//
// Each wait for a key records the screen and ModalState. When the keys run out while the
// operation waits, or the program ends, ScriptEnded is thrown with kKeysExhaustedExit or the exit
// code, so a test can neither hang nor miss an unexpected end.
#pragma once

#include <memory>
#include <vector>

#include "program_state.h"
#include "host/headless_host.h"

struct ScriptEnded {
    int code;
};

struct ScriptedHost {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::vector<KeyCode> keys;
    size_t keys_used = 0;
    std::vector<TextScreen> at_wait;  // the screen while waiting for key i
    std::vector<Modal> modal_at_wait;   // ModalState while waiting for key i
};

// A host over a screen of `rows` rows, every cell blank in AttrByte, slot 1 holding that
// screen, the normal key bar shown and the text cursor hidden, as while browsing.
std::unique_ptr<ScriptedHost> MakeScriptedHost(int rows = 25, bool monochrome = false);

// Runs the operation; gives the exit code it ended with, or -1 when it returned.
template <typename Operation>
int RunScripted(ScriptedHost& host, std::vector<KeyCode> keys, Operation operation) {
    host.keys = std::move(keys);
    host.keys_used = 0;
    host.at_wait.clear();
    host.modal_at_wait.clear();
    try {
        operation(*host.state);
    } catch (const ScriptEnded& ended) {
        return ended.code;
    }
    return -1;
}
