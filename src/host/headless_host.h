// The headless host: the program without a terminal, for tests and benchmarks.
//
// Input comes from a script of steps (host/script_step.h). Waiting, the program gets the next
// event step. A pause at the head of the script lets the clock run on first: a wait whose
// timeout ends before the pause does gives a Timeout event and moves the clock on by the
// timeout; otherwise the clock moves on by the rest of the pause and the step after it counts.
// An event step marked typed_ahead is also seen at once by event_waiting (that is how a test
// presses Esc during a long run). A checkpoint is noted, with the screen, by the next wait,
// before it hands over the step behind it; polls look past checkpoints. When the script is used up
// while the program waits, the run ends with kKeysExhaustedExit, whatever the timeout, so a
// forgotten quit fails instead of hanging.
//
// The clock is the start time plus every pause passed, within one day; the steady clock is the
// pauses passed alone, and it does not wrap. take_over refuses fewer than 20 rows, shows at most
// 255 and tells that the mouse is reported unless the record says otherwise. suspend only
// counts: the run goes on at once. end_program throws HeadlessRunEnded: the headless driver
// catches it, and that is how a run ends. Nothing here knows the program above the host.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script_step.h"
#include "host/text_screen.h"

constexpr int kKeysExhaustedExit = 90;

// Thrown by end_program (and by a wait with the script used up) to unwind the run.
struct HeadlessRunEnded {
    int code;
};

struct HeadlessCheckpoint {
    std::string name;
    TextScreen screen;  // the screen the program showed there
    int note = 0;       // what the host's `note` gave there
    // The real time it was reached, on the steady clock, for figures only: the program never
    // sees it, and tests never compare it.
    std::chrono::steady_clock::time_point reached{};
};

// What the host saw during a run.
struct HeadlessRecording {
    std::vector<TextScreen> at_wait;  // with keep_screens: the screen at every wait, in order
    std::vector<TextScreen> at_poll;  // with keep_screens: the screen at every poll
    std::vector<int> note_at_wait;    // what `note` gave at every wait
    std::vector<HeadlessCheckpoint> checkpoints;
    std::string error_output;  // the lines written on standard error
    std::string output;        // the text written on standard output
    size_t keys_used = 0;      // the script's steps used, checkpoints and pauses too
    int suspends = 0;          // times the program asked to be suspended (it goes on at once)
};

// The headless host's own record.
struct HeadlessHost {
    std::vector<ScriptStep> script;
    int rows = 25;
    bool monochrome = false;
    bool mouse = true;                         // take_over tells that the mouse is reported
    int64_t start_centiseconds = 10 * 360000;  // 10 o'clock in the morning
    bool keep_screens = true;
    // Asked at every wait and checkpoint for a number kept beside the screen: the driver gives
    // what the host cannot see (the box that is open).
    std::function<int()> note;
    HeadlessRecording* out = nullptr;

    int64_t elapsed_cs = 0;  // pauses passed
    int64_t paused_cs = 0;   // how much of the pause at the head of the script has passed
};

HostOps HeadlessHostOps();
inline Host MakeHeadlessHost(HeadlessHost& record) { return Host{HeadlessHostOps(), &record}; }
