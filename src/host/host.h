// The host: what stands in for the PC's screen, keyboard, mouse, clock and program end.
//
// The program's logic calls these few functions through the Host in its state record: a table
// of entries and the host's own record, which every entry gets back. The terminal host
// (ncursesw) and the headless host (tests, benchmarks) fill it. An entry sees the host's record
// and the screen it is to show, never the program's state, so the logic needs no virtual
// operations and never knows which host it runs on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_event.h"
#include "host/text_screen.h"

// What taking over the screen found out about the display.
struct DisplayFacts {
    int rows = 25;            // text rows, at most 255
    bool monochrome = false;  // no colours: the monochrome variant of the colour scheme
    bool mouse = false;       // the host reports mouse presses, releases and drags
};

// A timeout that never ends: wait_event blocks until an event arrives.
constexpr int kWaitForever = -1;

struct HostOps {
    // Writes one line of text on standard error (only before the screen is taken over).
    void (*error_line)(void* record, std::string_view line);
    // Writes text on standard output and flushes it (only for the modes that never take over
    // the screen: --help, --version); false when it could not all be written.
    bool (*output_text)(void* record, std::string_view text);
    // Checks the terminal and takes it over; false with *why set when it cannot.
    bool (*take_over)(void* record, DisplayFacts* facts, std::string* why);
    // Brings the real display up to date with the screen.
    void (*present)(void* record, const TextScreen& screen);
    // Presents the screen, then waits for the next event up to timeout_cs centiseconds
    // (kWaitForever: no limit; 0: only one already waiting); a Timeout event when none came.
    HostEvent (*wait_event)(void* record, const TextScreen& screen, int timeout_cs);
    // True when an event waits (it stays waiting, and *waiting, if given, is a copy of it);
    // presents the screen at most every 100 ms.
    bool (*event_waiting)(void* record, const TextScreen& screen, HostEvent* waiting);
    // Time of day in centiseconds since midnight.
    int64_t (*clock_centiseconds)(void* record);
    // Centiseconds on a clock that only runs forward (not across midnight back to 0): for
    // measuring how long something lasted, never for showing.
    int64_t (*steady_centiseconds)(void* record);
    // Gives the terminal back and ends the program (or the headless run) with the code; does
    // not return.
    void (*end_program)(void* record, int code);
    // Gives the terminal back and stops the program until the shell continues it (job control:
    // Ctrl-Z, then fg), then takes the terminal over again and repaints everything at the next
    // present; returns at once where the program cannot be stopped.
    void (*suspend)(void* record);
};

struct Host {
    HostOps ops{};
    void* record = nullptr;  // the host's own record, handed to every entry
};

inline void HostErrorLine(const Host& host, std::string_view line) {
    host.ops.error_line(host.record, line);
}
inline bool HostOutputText(const Host& host, std::string_view text) {
    return host.ops.output_text(host.record, text);
}
inline bool HostTakeOver(const Host& host, DisplayFacts* facts, std::string* why) {
    return host.ops.take_over(host.record, facts, why);
}
inline HostEvent HostWaitEvent(const Host& host, const TextScreen& screen, int timeout_cs) {
    return host.ops.wait_event(host.record, screen, timeout_cs);
}
inline bool HostEventWaiting(const Host& host, const TextScreen& screen, HostEvent* waiting) {
    return host.ops.event_waiting(host.record, screen, waiting);
}
inline int64_t HostClock(const Host& host) { return host.ops.clock_centiseconds(host.record); }
inline void HostSuspend(const Host& host) { host.ops.suspend(host.record); }
inline int64_t HostSteadyClock(const Host& host) {
    return host.ops.steady_centiseconds(host.record);
}

// Ends through the host; never returns.
[[noreturn]] void HostEndProgram(const Host& host, int code);

// An internal impossibility: gives the terminal back through the host, then aborts.
[[noreturn]] void HostFatalAssert(const char* condition, const char* file, int line);

#define ZRV_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : HostFatalAssert(#condition, __FILE__, __LINE__))
