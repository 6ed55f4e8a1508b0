// The headless host: a script for input, a clock the script moves, no terminal.
#include "host/headless_host.h"

namespace {

// An hour is 360000 centiseconds, so the clock wraps at 8640000.
constexpr int64_t kDayCentiseconds = 24 * 360000;

HeadlessHost& Record(void* record) { return *static_cast<HeadlessHost*>(record); }

// The recording's keys_used doubles as the read position in the script, so `out` must be set
// before the first wait or poll.
bool ScriptUsedUp(const HeadlessHost& host) { return host.out->keys_used >= host.script.size(); }
const ScriptStep& NextStep(const HeadlessHost& host) { return host.script[host.out->keys_used]; }

// Calling an empty std::function would throw, so a host without one records 0.
int Note(const HeadlessHost& host) { return host.note ? host.note() : 0; }

// Notes the checkpoints at the head of the script as reached now, showing the screen.
void PassCheckpoints(HeadlessHost& host, const TextScreen& screen) {
    while (!ScriptUsedUp(host) && NextStep(host).kind == StepKind::Checkpoint) {
        host.out->checkpoints.push_back(HeadlessCheckpoint{NextStep(host).name, screen, Note(host),
                                                           std::chrono::steady_clock::now()});
        ++host.out->keys_used;
    }
}

void HeadlessErrorLine(void* record, std::string_view line) {
    std::string& output = Record(record).out->error_output;
    output.append(line);
    output.push_back('\n');
}

bool HeadlessOutputText(void* record, std::string_view text) {
    Record(record).out->output.append(text);
    return true;
}

bool HeadlessTakeOver(void* record, DisplayFacts* facts, std::string* why) {
    const HeadlessHost& host = Record(record);
    if (host.rows < 20) {
        *why = "zrv: the terminal must be at least 80 columns by 20 rows";
        return false;
    }
    facts->rows = host.rows > kMaxScreenRows ? kMaxScreenRows : host.rows;
    facts->monochrome = host.monochrome;
    facts->mouse = host.mouse;
    return true;
}

void HeadlessPresent(void*, const TextScreen&) {}

HostEvent HeadlessWaitEvent(void* record, const TextScreen& screen, int timeout_cs) {
    HeadlessHost& host = Record(record);
    // Noted once per call, before any checkpoint passes, so the entry exists even when this wait
    // ends by throwing.
    host.out->note_at_wait.push_back(Note(host));
    if (host.keep_screens) host.out->at_wait.push_back(screen);
    int64_t timeout_left = timeout_cs;  // of a wait that has a timeout
    for (;;) {
        PassCheckpoints(host, screen);
        // Tested after the checkpoints, so those at the very end of the script are still noted.
        if (ScriptUsedUp(host)) throw HeadlessRunEnded{kKeysExhaustedExit};
        const ScriptStep& step = NextStep(host);
        if (step.kind != StepKind::Pause) {
            ++host.out->keys_used;
            return EventOfStep(step);
        }
        // What earlier waits used of this pause is taken off. With a pause of 250 and timeouts of
        // 100, two waits time out and leave paused_cs at 200; the third passes the last 50 and
        // goes on to the next step with 50 of its timeout left.
        const int64_t pause_left = step.pause_cs - host.paused_cs;
        if (timeout_cs != kWaitForever && timeout_left < pause_left) {
            host.paused_cs += timeout_left;
            host.elapsed_cs += timeout_left;
            return TimeoutEvent();
        }
        host.elapsed_cs += pause_left;
        host.paused_cs = 0;
        ++host.out->keys_used;
        if (timeout_cs != kWaitForever) {
            timeout_left -= pause_left;
            // A timeout that ends exactly with the pause still counts as a timeout; the step
            // behind the pause is left for the next wait.
            if (timeout_left == 0) return TimeoutEvent();
        }
    }
}

// Only looks: keys_used stays as it is, so the next wait still gets the same event. The first step
// past the checkpoints decides, and one not typed ahead hides those behind it.
bool HeadlessEventWaiting(void* record, const TextScreen& screen, HostEvent* waiting) {
    HeadlessHost& host = Record(record);
    if (host.keep_screens) host.out->at_poll.push_back(screen);
    for (size_t next = host.out->keys_used; next < host.script.size(); ++next) {
        const ScriptStep& step = host.script[next];
        if (step.kind == StepKind::Checkpoint) continue;
        if (!IsEventStep(step) || !step.typed_ahead) return false;
        if (waiting != nullptr) *waiting = EventOfStep(step);
        return true;
    }
    return false;
}

int64_t HeadlessClock(void* record) {
    const HeadlessHost& host = Record(record);
    return (host.start_centiseconds + host.elapsed_cs) % kDayCentiseconds;
}

int64_t HeadlessSteadyClock(void* record) { return Record(record).elapsed_cs; }

void HeadlessEndProgram(void*, int code) { throw HeadlessRunEnded{code}; }

void HeadlessSuspend(void* record) { ++Record(record).out->suspends; }

}  // namespace

// The order must follow the fields of HostOps. The two clocks have the same signature, so swapping
// them would compile without a complaint.
HostOps HeadlessHostOps() {
    return HostOps{HeadlessErrorLine,  HeadlessOutputText,   HeadlessTakeOver, HeadlessPresent,
                   HeadlessWaitEvent,  HeadlessEventWaiting, HeadlessClock,    HeadlessSteadyClock,
                   HeadlessEndProgram, HeadlessSuspend};
}
