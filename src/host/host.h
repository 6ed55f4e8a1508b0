// The host: what stands in for the PC's screen, keyboard, clock and program end.
//
// The program's logic calls these few functions through the HostOps table in its state record;
// the terminal host (ncursesw) and the headless host (tests, benchmarks) fill it. The logic
// needs no virtual operations and never knows which host it runs on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/key_codes.h"

struct ProgramState;

// What taking over the screen found out about the display.
struct DisplayFacts {
    int rows = 25;           // text rows, at most 255
    bool monochrome = false; // no colours: the monochrome variant of the colour scheme
};

struct HostOps {
    // Writes one line of text on standard error (only before the screen is taken over).
    void (*error_line)(ProgramState& state, std::string_view line);
    // Writes text on standard output and flushes it (only for the modes that never take over
    // the screen: --help, --version); false when it could not all be written.
    bool (*output_text)(ProgramState& state, std::string_view text);
    // Checks the terminal and takes it over; false with *why set when it cannot.
    bool (*take_over)(ProgramState& state, DisplayFacts* facts, std::string* why);
    // Brings the real display up to date with state.screen.
    void (*present)(ProgramState& state);
    // Presents, then blocks until a key arrives, and gives its KeyCode.
    KeyCode (*wait_key)(ProgramState& state);
    // True when a key waits (it stays waiting); presents at most every 100 ms.
    bool (*key_available)(ProgramState& state);
    // Time of day in centiseconds since midnight.
    int64_t (*clock_centiseconds)(ProgramState& state);
    // Gives the terminal back and ends the program (or the headless run) with the code.
    void (*end_program)(ProgramState& state, int code);
};

// Ends through the host; never returns.
[[noreturn]] void HostEndProgram(ProgramState& state, int code);

// An internal impossibility: gives the terminal back through the host, then aborts.
[[noreturn]] void HostFatalAssert(const char* condition, const char* file, int line);

#define ZRV_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : HostFatalAssert(#condition, __FILE__, __LINE__))
