// Running the program headless, for tests and benchmarks: the program over the headless host.
//
// RunHeadless runs the whole program from its command line to its end and gives the exit code,
// what the host saw (the screens at every wait and poll, the checkpoints, standard error, the
// steps used) and the whole program state as it was at the end.
//
// A HeadlessSession is a program a test or benchmark drives by calling the logic directly:
// StartHeadlessSession runs start-up up to the main loop (unless it ended: then ended is true
// and result.exit_code is set), and Press runs one pass of the main loop for a key.
// StartBoxSession skips start-up: a fresh state with the screen, colour scheme and geometry of
// the given rows, every cell a blank in AttrByte, the user's save slot holding that screen, the
// normal key bar shown and the text cursor hidden, as while browsing; Run calls one operation
// (a box, a command) over it with keys.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless_host.h"
#include "program_state.h"

// One step of the script: a key written HeadlessKey{code, typed_ahead}, or any other step.
using HeadlessKey = ScriptStep;

struct HeadlessConfig {
    std::vector<std::string> args;  // program name first, as argv
    int rows = 25;
    bool monochrome = false;
    bool mouse = true;                         // the host reports the mouse
    std::vector<HeadlessKey> keys;             // the script
    int64_t clock_centiseconds = 10 * 360000;  // 10 o'clock in the morning
    bool keep_screens = true;                  // keep a copy of the screen at every wait and poll
    // Lets a test replace entries of the file layer's operating-system calls.
    std::function<void(FileOps& ops)> adjust_file_ops;
};

// at_wait[i] is the screen while the program waited for the i-th time (for step i, when the
// script holds keys only); at_poll the screens presented while a long command polled.
struct HeadlessResult : HeadlessRecording {
    int exit_code = -1;
    std::unique_ptr<ProgramState> state;  // the state at the end of the run
    const TextScreen& final_screen() const { return state->screen; }
    // ModalState at every wait.
    std::vector<Modal> modal_at_wait() const;
    // The screen and ModalState at the checkpoint @name; std::out_of_range when the run did not
    // reach it.
    const TextScreen& screen_at(std::string_view name) const;
    Modal modal_at(std::string_view name) const;
    const HeadlessCheckpoint& checkpoint(std::string_view name) const;
};

HeadlessResult RunHeadless(HeadlessConfig config);

struct HeadlessSession {
    HeadlessConfig config;
    HeadlessResult result;
    HeadlessHost host;
    bool ended = false;

    HeadlessSession() = default;
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;
    ~HeadlessSession();

    ProgramState& state() { return *result.state; }
    // Runs one pass of the main loop for the code: the command, then the colours and status.
    // Gives false when the program ended (result.exit_code is then set).
    bool Press(KeyCode code);
    // Calls the operation with a script of the keys, after clearing what the host saw; gives
    // the exit code the program ended with (kKeysExhaustedExit when the keys ran out while it
    // waited), or -1 when the operation returned.
    int Run(std::vector<KeyCode> keys, const std::function<void(ProgramState&)>& operation);
    // The same with any steps of a script (mouse reports, size changes, pauses, checkpoints).
    int RunSteps(std::vector<HeadlessKey> steps,
                 const std::function<void(ProgramState&)>& operation);
};

std::unique_ptr<HeadlessSession> StartHeadlessSession(HeadlessConfig config);
std::unique_ptr<HeadlessSession> StartBoxSession(int rows = 25, bool monochrome = false);

// Builds a script from key codes, none typed ahead.
std::vector<HeadlessKey> Keys(std::initializer_list<KeyCode> codes);
