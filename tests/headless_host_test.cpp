// The headless host alone: events from the script, timeouts on the script's clock, checkpoints
// and the end of a script.
#include "host/headless_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/key_script.h"

namespace {

// Feeds short key scripts to the headless host and checks the events, the clock and the recording
// that come back, with no program around it. Rig parses the script, starts the clock at 0 and
// hands the record to the host, which reports into `seen` through `out`. Tests change `record`
// after the host is made and expect the change to count, so a Rig has to stay where it was built.
struct Rig {
    HeadlessHost record;
    HeadlessRecording seen;
    Host host;
    TextScreen screen = MakeTextScreen(25);

    explicit Rig(std::string_view script) {
        KeyScript parsed = ParseKeyScript(script);
        // A gtest ASSERT cannot return from a constructor, so a script that fails to parse marks
        // the test failed and the steps are still handed on.
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        record.script = std::move(parsed.steps);
        record.start_centiseconds = 0;
        record.out = &seen;
        host = MakeHeadlessHost(record);
    }
    HostEvent Wait(int timeout_cs) { return HostWaitEvent(host, screen, timeout_cs); }
    int64_t Clock() { return HostClock(host); }
};

// One wait of the program: its timeout, then what it got and the clock after it.
struct WaitCase {
    int timeout_cs;
    HostEvent got;
    int64_t clock_after;
};

// A timeout uses up part of a pause and the next wait goes on with the rest: "wait 50 a" with
// timeouts of 20 gives nothing at 20 and 40, then 'a' at 50, after only 10 more. When pause and
// timeout end together the timeout wins, and a wait of 0 then gets the key.
TEST(HeadlessHost, PausesRunTheClockAndEndWaitsWithATimeout) {
    const HostEvent a = KeyEvent('a');
    const HostEvent b = KeyEvent('b');
    const HostEvent none = TimeoutEvent();
    const struct {
        const char* script;
        std::vector<WaitCase> waits;
    } cases[] = {
        {"a b", {{kWaitForever, a, 0}, {5, b, 0}}},
        {"wait 50 a", {{20, none, 20}, {20, none, 40}, {20, a, 50}}},
        {"wait 50 a", {{kWaitForever, a, 50}}},
        {"wait 30 a", {{30, none, 30}, {0, a, 30}}},
        {"wait 30 wait 20 a", {{40, none, 40}, {40, a, 50}}},
        {"a wait 10", {{0, a, 0}, {0, none, 0}, {9, none, 9}, {1, none, 10}}},
        {"wait 5 resize 40", {{kWaitForever, ResizeEvent(40), 5}}},
        {"click 3 4",
         {{0, MouseEvent({MouseButton::Left, MouseAction::Press, 3, 4}), 0},
          {0, MouseEvent({MouseButton::Left, MouseAction::Release, 3, 4}), 0}}},
    };
    for (const auto& c : cases) {
        Rig rig(c.script);
        for (size_t i = 0; i < c.waits.size(); ++i) {
            const WaitCase& w = c.waits[i];
            EXPECT_EQ(rig.Wait(w.timeout_cs), w.got) << c.script << " wait " << i;
            EXPECT_EQ(rig.Clock(), w.clock_after) << c.script << " wait " << i;
        }
    }
}

// With "wait 10" and a timeout of 50 the pause runs out first and nothing follows it, so the wait
// throws instead of reporting a timeout.
TEST(HeadlessHost, AUsedUpScriptEndsTheRunWhateverTheTimeout) {
    const struct {
        const char* script;
        int timeout_cs;
        size_t events_before;
    } cases[] = {
        {"a", kWaitForever, 1},       {"a", 0, 1},        {"a", 50, 1},
        {"wait 10", kWaitForever, 0}, {"wait 10", 50, 0}, {"", 0, 0},
    };
    for (const auto& c : cases) {
        Rig rig(c.script);
        size_t events = 0;
        try {
            for (;;) {
                EXPECT_NE(rig.Wait(c.timeout_cs).kind, HostEventKind::Timeout) << c.script;
                // Stops the loop if the host keeps delivering. The wait that throws does not reach
                // this line, so `events` counts delivered events only.
                ASSERT_LT(++events, 5u) << c.script << ": the run went on after its script";
            }
        } catch (const HeadlessRunEnded& ended) {
            EXPECT_EQ(ended.code, kKeysExhaustedExit);
        }
        EXPECT_EQ(events, c.events_before) << c.script;
        // Pauses count as used steps too: "wait 10" delivers no event but uses one.
        EXPECT_EQ(rig.seen.keys_used, rig.record.script.size()) << c.script;
    }
}

TEST(HeadlessHost, TheClockIsATimeOfDay) {
    Rig rig("wait 200 a");
    // One second before midnight, 8639900 of the day's 8640000 centiseconds. The pause of 200
    // crosses midnight, so the clock reads 100 and not 8640100.
    rig.record.start_centiseconds = 24 * 360000 - 100;
    EXPECT_EQ(rig.Wait(kWaitForever), KeyEvent('a'));
    EXPECT_EQ(rig.Clock(), 100);
}

TEST(HeadlessHost, PollsSeeOnlyEventsTypedAhead) {
    Rig rig("a !b wait 5 !c !click 1 2");
    EXPECT_FALSE(HostEventWaiting(rig.host, rig.screen, nullptr));
    rig.Wait(kWaitForever);
    HostEvent waiting;
    // The poll copies the event out and leaves it in the script, so the wait below still gets 'b'.
    ASSERT_TRUE(HostEventWaiting(rig.host, rig.screen, &waiting));
    EXPECT_EQ(waiting, KeyEvent('b'));
    EXPECT_TRUE(HostEventWaiting(rig.host, rig.screen, nullptr));  // still waiting
    EXPECT_EQ(rig.Wait(0), KeyEvent('b'));
    EXPECT_FALSE(HostEventWaiting(rig.host, rig.screen, nullptr));  // the pause comes first
    EXPECT_EQ(rig.Wait(kWaitForever), KeyEvent('c'));
    ASSERT_TRUE(HostEventWaiting(rig.host, rig.screen, &waiting));
    EXPECT_EQ(waiting.kind, HostEventKind::Mouse);
    // Each of the five polls is recorded, those that found nothing included.
    EXPECT_EQ(rig.seen.at_poll.size(), 5u);
}

TEST(HeadlessHost, CheckpointsKeepTheScreenOfTheNextWaitAndPollsLookPastThem) {
    Rig rig("@start a @one @two !b @three");
    int note = 7;
    rig.record.note = [&note] { return note; };
    PutChar(rig.screen, 0, 0, 'S');
    EXPECT_EQ(rig.Wait(kWaitForever), KeyEvent('a'));
    PutChar(rig.screen, 0, 0, 'A');
    note = 8;
    HostEvent waiting;
    ASSERT_TRUE(HostEventWaiting(rig.host, rig.screen, &waiting));
    EXPECT_EQ(waiting, KeyEvent('b'));
    // Only @start is recorded so far. The poll found 'b' behind @one and @two without reaching
    // them, so they later get 'B' and 9 from the wait, not 'A' and 8.
    EXPECT_EQ(rig.seen.checkpoints.size(), 1u);
    PutChar(rig.screen, 0, 0, 'B');
    note = 9;
    EXPECT_EQ(rig.Wait(0), KeyEvent('b'));
    EXPECT_FALSE(HostEventWaiting(rig.host, rig.screen, nullptr));
    PutChar(rig.screen, 0, 0, 'C');
    try {
        // @three has no event after it, yet this wait records it before it throws.
        rig.Wait(kWaitForever);
        ADD_FAILURE() << "the run went on after its script";
    } catch (const HeadlessRunEnded& ended) {
        EXPECT_EQ(ended.code, kKeysExhaustedExit);
    }
    const std::vector<HeadlessCheckpoint>& reached = rig.seen.checkpoints;
    ASSERT_EQ(reached.size(), 4u);
    const struct {
        const char* name;
        uint8_t shown;
        int note;
    } expected[] = {{"start", 'S', 7}, {"one", 'B', 9}, {"two", 'B', 9}, {"three", 'C', 9}};
    for (size_t i = 0; i < reached.size(); ++i) {
        EXPECT_EQ(reached[i].name, expected[i].name);
        EXPECT_EQ(CharAt(reached[i].screen, 0, 0), expected[i].shown) << expected[i].name;
        EXPECT_EQ(reached[i].note, expected[i].note) << expected[i].name;
    }
    // Checkpoints are steps as well: four of them and two keys make 6.
    EXPECT_EQ(rig.seen.keys_used, 6u);
    EXPECT_EQ(rig.seen.at_wait.size(), 3u);
    EXPECT_EQ(rig.seen.note_at_wait, (std::vector<int>{7, 9, 9}));
}

}  // namespace
