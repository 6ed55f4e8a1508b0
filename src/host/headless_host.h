// The headless host: the program without a terminal, for tests and benchmarks.
//
// Keys come from a list. The next key is handed out only when the program waits for one; a key
// marked typed_ahead is also seen at once by KeyAvailable (that is how a test presses Esc during
// a long run). When the list is empty while the program waits, the run ends with
// kKeysExhaustedExit, so a forgotten quit fails instead of hanging. The clock is the one the test
// sets. ExitProgram ends the run; RunHeadless then gives the exit code, the screens seen and the
// whole program state as it was at the end.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "program_state.h"
#include "host/host.h"
#include "host/text_screen.h"

constexpr int kKeysExhaustedExit = 90;

struct HeadlessKey {
    KeyCode code = 0;
    bool typed_ahead = false;
};

struct HeadlessConfig {
    std::vector<std::string> args;  // program name first, as argv
    int rows = 25;
    bool monochrome = false;
    std::vector<HeadlessKey> keys;
    int64_t clock_centiseconds = 10 * 360000;  // 10 o'clock in the morning
    bool keep_screens = true;  // keep a copy of the screen at every wait and poll
    // Lets a test replace entries of the file layer's operating-system calls.
    std::function<void(FileOps& ops)> adjust_file_ops;
};

struct HeadlessResult {
    int exit_code = -1;
    std::vector<TextScreen> at_wait;  // at_wait[i]: the screen while waiting for key i
    std::vector<TextScreen> at_poll;  // the screens presented while a long command polled
    std::string error_output;         // the lines written on standard error
    std::string output;               // the text written on standard output
    size_t keys_used = 0;
    std::unique_ptr<ProgramState> state;  // the state at the end of the run
    const TextScreen& final_screen() const { return state->screen; }
};

HeadlessResult RunHeadless(HeadlessConfig config);

// A started program that a test or benchmark drives by calling the logic directly: start-up has
// run up to the main loop (unless it ended: then ended is true and result.exit_code is set).
struct HeadlessSession {
    HeadlessConfig config;
    HeadlessResult result;
    bool ended = false;
    ProgramState& state() { return *result.state; }
    // Runs one pass of the main loop for the code: the command, then the colours and status.
    // Gives false when the program ended (result.exit_code is then set).
    bool Press(KeyCode code);
    virtual ~HeadlessSession();
};
std::unique_ptr<HeadlessSession> StartHeadlessSession(HeadlessConfig config);

// Builds a key list from codes, none typed ahead.
std::vector<HeadlessKey> Keys(std::initializer_list<KeyCode> codes);
