// The search engine driven through the keys: "+", "-", Shift-F7 and the F7 box's searches,
// their hits and messages, keys typed during a run, failing and replaced files, big offsets.
#include "commands/search_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "frame/main_loop.h"
#include "host/path_style.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/session.h"
#include "view/file_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kPageBytes = 176;  // on the 25-row screen the tests use

int64_t Cursor(const HeadlessResult& run, PaneId p) { return OffsetUnderCursor(*run.state, p); }

bool ScreenShows(const TextScreen& screen, const std::string& text) {
    for (int row = 0; row < screen.rows; ++row) {
        if (RowText(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
}

// Any of the engine's messages on the screen.
bool ShowsAMessage(const TextScreen& screen) {
    for (const char* text :
         {"Disk I/O error", "Unable to open file", "No target specified", "Target not found"}) {
        if (ScreenShows(screen, text)) return true;
    }
    return false;
}

void Append(std::vector<HeadlessKey>& keys, KeyCode code, int times = 1) {
    for (int i = 0; i < times; ++i) keys.push_back(HeadlessKey{code, false});
}

// The steps of a key script, such as a checkpoint "@message".
void AppendScript(std::vector<HeadlessKey>& keys, const std::string& script) {
    const std::vector<HeadlessKey> steps = ScriptSteps(script);
    keys.insert(keys.end(), steps.begin(), steps.end());
}

// Keys that move the cursor from offset 0 to `offset` in a file of `size` bytes: on the last
// page back from the end, else whole pages, then lines, then bytes.
void AppendMoveTo(std::vector<HeadlessKey>& keys, int64_t offset, int64_t size) {
    if (size > kPageBytes && offset >= size - kPageBytes) {
        Append(keys, key::CtrlEnd);
        Append(keys, key::Left, static_cast<int>(size - 1 - offset));
        return;
    }
    const int64_t pages =
        std::min(offset / kPageBytes, std::max<int64_t>(0, size - kPageBytes) / kPageBytes);
    const int64_t rest = offset - pages * kPageBytes;
    Append(keys, key::PgDn, static_cast<int>(pages));
    Append(keys, key::Down, static_cast<int>(rest / 16));
    Append(keys, key::Right, static_cast<int>(rest % 16));
}

// F7, the pattern typed into the hex field, Enter.
void AppendHexSearch(std::vector<HeadlessKey>& keys, const Bytes& pattern) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Append(keys, key::F7);
    for (uint8_t b : pattern) {
        Append(keys, static_cast<KeyCode>(kDigits[b >> 4]));
        Append(keys, static_cast<KeyCode>(kDigits[b & 15]));
    }
    Append(keys, key::Enter);
}

// F7, Tab to the character field, the text, Enter.
void AppendTextSearch(std::vector<HeadlessKey>& keys, const std::string& text) {
    Append(keys, key::F7);
    Append(keys, key::Tab);
    for (char c : text) Append(keys, static_cast<KeyCode>(static_cast<uint8_t>(c)));
    Append(keys, key::Enter);
}

Bytes RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// Counts the descriptors the program opens and closes, and can fail reads or swap a file.
struct FileOpsSpy {
    std::vector<FileHandle> opened;
    int closes = 0;
    bool fail_search_reads = false;  // reads on any descriptor but the panes' own two fail
    std::string swap_name;           // at the first look at this name after start-up...
    std::string swap_with;           // ...this file is renamed over it ("" removes it)
};

HeadlessResult RunWithSpy(const std::string& first, const std::string& second,
                          std::vector<HeadlessKey> keys, const std::shared_ptr<FileOpsSpy>& spy) {
    HeadlessConfig config;
    config.args = {"zrv", first, second};
    config.keys = std::move(keys);
    config.adjust_file_ops = [spy](FileOps& ops) {
        auto real_open = ops.open;
        auto real_close = ops.close;
        auto real_read = ops.read;
        auto real_info_of_name = ops.info_of_name;
        ops.open = [spy, real_open](const char* path, FileAccess access, FileHandle* handle,
                                    FileFailure* failure) {
            const bool opened = real_open(path, access, handle, failure);
            if (opened) spy->opened.push_back(*handle);
            return opened;
        };
        ops.close = [spy, real_close](FileHandle handle, FileFailure* failure) {
            ++spy->closes;
            return real_close(handle, failure);
        };
        ops.read = [spy, real_read](FileHandle handle, void* buffer, int64_t count,
                                    FileFailure* failure) -> int64_t {
            const bool pane_file =
                spy->opened.size() >= 2 && (handle == spy->opened[0] || handle == spy->opened[1]);
            if (spy->fail_search_reads && !pane_file) {
                *failure = FailureFromErrno(EIO);
                return -1;
            }
            return real_read(handle, buffer, count, failure);
        };
        ops.info_of_name = [spy, real_info_of_name](const char* path, FileInfo* info,
                                                    FileFailure* failure) {
            if (spy->opened.size() >= 2 && !spy->swap_name.empty() && spy->swap_name == path) {
                std::error_code failed;
                if (spy->swap_with.empty()) {
                    std::filesystem::remove(path, failed);
                } else {
                    std::filesystem::rename(spy->swap_with, path, failed);
                }
                EXPECT_FALSE(failed) << failed.message();
                spy->swap_name.clear();
            }
            return real_info_of_name(path, info, failure);
        };
    };
    return RunHeadless(std::move(config));
}

struct StepCase {
    const char* what;
    Bytes upper;
    Bytes lower;
    int64_t start;  // both cursors, before the step
    KeyCode step;   // '+' or '-'
    int64_t hit;    // where both cursors end; -1: "Target not found", cursors stay
};

TEST(DifferenceSteps, HitsAndMisses) {
    const Bytes base = CountingBytes(600);
    Bytes at_1 = base;
    at_1[1] ^= 0xFF;
    Bytes under_and_5 = base;
    under_and_5[300] ^= 1;
    under_and_5[305] ^= 1;
    Bytes near_start = base;
    near_start[0] ^= 1;
    Bytes longer = base;
    longer.resize(900, 0xEE);
    const std::vector<StepCase> cases = {
        {"+ finds the difference at distance 1", base, at_1, 0, '+', 1},
        {"+ skips the difference under the cursor", base, under_and_5, 300, '+', 305},
        {"- skips the difference under the cursor", base, under_and_5, 305, '-', 300},
        {"+ finds nothing in equal files", base, base, 0, '+', -1},
        {"+ on the last byte", base, at_1, 599, '+', -1},
        {"- at offset 0", at_1, base, 0, '-', -1},
        {"- at offset 1 compares the one pair below", near_start, base, 1, '-', 0},
        {"- at offset 1 with that pair equal", at_1, base, 1, '-', -1},
        {"bytes past the shorter file never count", base, longer, 10, '+', -1},
        {"the longer file may be the upper one", longer, base, 10, '+', -1},
    };
    ScratchFolder dir;
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string upper = dir.Write("upper.bin", c.upper);
        const std::string lower = dir.Write("lower.bin", c.lower);
        std::vector<HeadlessKey> keys;
        AppendMoveTo(keys, c.start, std::min(c.upper.size(), c.lower.size()));
        Append(keys, c.step);
        AppendScript(keys, "@after");
        if (c.hit < 0) Append(keys, key::Enter);  // closes the message
        Append(keys, key::F10);
        const HeadlessResult run = RunZrv(upper, lower, keys);
        ASSERT_EQ(run.exit_code, 0);
        const int64_t expected = c.hit < 0 ? c.start : c.hit;
        EXPECT_EQ(Cursor(run, kUpperPane), expected);
        EXPECT_EQ(Cursor(run, kLowerPane), expected);
        // The screen while the key after the step was awaited: the message, or none.
        const TextScreen& after = run.screen_at("after");
        EXPECT_EQ(ScreenShows(after, "Target not found"), c.hit < 0);
        if (c.hit < 0) {
            EXPECT_FALSE(ShowsAMessage(run.at_wait.back()));
        }
    }
}

// The two cursors at different offsets: the upper one 10 bytes from its start, the lower one
// several blocks into its file. Pairs at equal distances are compared, and only down to the
// upper file's start; the lower file's differing bytes further down never count.
TEST(DifferenceSteps, BackwardWithCursorsAtDifferentDistancesFromTheirStarts) {
    const int64_t upper_cursor = 10;
    const int64_t lower_cursor = 100000;
    const Bytes upper = RandomBytes(20000, 1);
    Bytes lower = RandomBytes(200000, 2);
    for (int64_t d = 1; d <= upper_cursor; ++d) lower[lower_cursor - d] = upper[upper_cursor - d];
    for (int64_t d = 0; d < 5000; ++d) lower[lower_cursor + d] = upper[upper_cursor + d];
    Bytes lower_with_hit = lower;
    lower_with_hit[lower_cursor - 7] ^= 0x55;

    ScratchFolder dir;
    const std::string upper_name = dir.Write("upper.bin", upper);
    for (const bool planted : {true, false}) {
        SCOPED_TRACE(planted ? "a difference 7 below" : "equal down to the upper file's start");
        const std::string lower_name = dir.Write("lower.bin", planted ? lower_with_hit : lower);
        std::vector<HeadlessKey> keys;
        Append(keys, key::Enter);  // sync off
        AppendMoveTo(keys, upper_cursor, 20000);
        Append(keys, key::Tab);
        AppendMoveTo(keys, lower_cursor, 200000);
        Append(keys, key::Tab);  // the upper pane active again
        Append(keys, '-');
        AppendScript(keys, "@after");
        if (!planted) Append(keys, key::Enter);
        Append(keys, key::F10);
        const HeadlessResult run = RunZrv(upper_name, lower_name, keys);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(Cursor(run, kUpperPane), planted ? upper_cursor - 7 : upper_cursor);
        EXPECT_EQ(Cursor(run, kLowerPane), planted ? lower_cursor - 7 : lower_cursor);
        if (!planted) {
            EXPECT_TRUE(ScreenShows(run.screen_at("after"), "Target not found"));
        }
    }
}

// Either cursor at offset 0: nothing lies below it, whatever lies below the other one.
TEST(DifferenceSteps, BackwardFromEitherFilesStartFindsNothing) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(500));
    const std::string b = dir.Write("b.bin", CountingBytes(500, 7));  // differs everywhere
    for (const bool upper_at_start : {true, false}) {
        SCOPED_TRACE(upper_at_start ? "upper cursor at 0" : "lower cursor at 0");
        std::vector<HeadlessKey> keys;
        Append(keys, key::Enter);  // sync off
        if (!upper_at_start) AppendMoveTo(keys, 50, 500);
        Append(keys, key::Tab);
        if (upper_at_start) AppendMoveTo(keys, 50, 500);
        Append(keys, '-');
        AppendScript(keys, "@message");
        Append(keys, key::Enter);
        Append(keys, key::F10);
        const HeadlessResult run = RunZrv(a, b, keys);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_TRUE(ScreenShows(run.screen_at("message"), "Target not found"));
        EXPECT_EQ(Cursor(run, kUpperPane), upper_at_start ? 0 : 50);
        EXPECT_EQ(Cursor(run, kLowerPane), upper_at_start ? 50 : 0);
    }
}

TEST(DifferenceSteps, ShiftF7RepeatsTheLastStepInItsDirection) {
    const Bytes upper = CountingBytes(1000);
    Bytes lower = upper;
    for (int64_t at : {100, 200, 300, 400}) lower[static_cast<size_t>(at)] ^= 1;
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    struct Case {
        const char* keys;  // script; F10 follows
        int64_t at;
    };
    const std::vector<Case> cases = {
        {"+ S-F7", 200},
        {"+ S-F7 S-F7", 300},
        {"C-End - S-F7", 300},
        {"C-End - S-F7 S-F7 S-F7", 100},
        // The lower pane active: the step is the same, counted from the same cursors.
        {"Tab + S-F7", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const HeadlessResult run = RunScript(a, b, std::string(c.keys) + " F10");
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(Cursor(run, kUpperPane), c.at);
        EXPECT_EQ(Cursor(run, kLowerPane), c.at);
    }
}

TEST(DifferenceSteps, ScreenModesAndTheSearchingBox) {
    ScratchFolder dir;
    const Bytes upper = CountingBytes(5000);
    Bytes lower = upper;
    lower[4000] ^= 1;
    const std::string a = dir.Write("a.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    const HeadlessResult run = RunZrv(a, b, KeysThenQuit({'+'}));
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_FALSE(run.at_poll.empty());
    const TextScreen& busy = run.at_poll.front();
    const int h = run.state->geo.HalfRows;
    EXPECT_EQ(CharAt(busy, 26, h - 2), 0xBA);
    EXPECT_EQ(RowText(busy, h - 2, 29, 46), "Searching the file");
    EXPECT_EQ(AttrAt(busy, 29, h - 2), run.state->scheme.AttrBox);
    // "a.bin" centred on columns 32 to 43, on a light grey background.
    EXPECT_EQ(RowText(busy, h - 1, 35, 39), "a.bin");
    EXPECT_EQ(AttrAt(busy, 35, h - 1) >> 4, 7);
    EXPECT_EQ(RowText(busy, 24), std::string(FunctionKeyBarText(KeyBar::NumbersOnly)));

    // Afterwards: no box, the normal key bar, browsing, the title attribute, mouse events on.
    const TextScreen& after = run.at_wait.back();
    EXPECT_FALSE(ScreenShows(after, "Searching the file"));
    EXPECT_EQ(RowText(after, 24), std::string(FunctionKeyBarText(KeyBar::Normal)));
    EXPECT_EQ(after.text_attr, run.state->scheme.AttrTitle);
    EXPECT_EQ(Cursor(run, kUpperPane), 4000);
}

TEST(DifferenceSteps, ALongNameShowsThePartThatFallsOnTheScreen) {
    if (kDriveLetterNames) GTEST_SKIP() << "a Windows name cannot hold the \\ : < > ? it uses";
    ScratchFolder dir;
    std::string name;
    for (int i = 0; i < 100; ++i) name.push_back(static_cast<char>('0' + i % 75));
    Bytes other = CountingBytes(100);
    other[50] ^= 1;
    const std::string a = dir.Write(name, CountingBytes(100));
    const std::string b = dir.Write("b.bin", other);
    const HeadlessResult run = RunZrv(a, b, KeysThenQuit({'+'}));
    ASSERT_FALSE(run.at_poll.empty());
    const int h = run.state->geo.HalfRows;
    // 32 + (12 - 100) / 2 = -12: the name's characters 12 to 91 fill the row, none wraps.
    EXPECT_EQ(RowText(run.at_poll.front(), h - 1), name.substr(12, 80));
    EXPECT_EQ(RowText(run.at_poll.front(), h, 0, 23), RowText(run.at_wait[0], h, 0, 23));
    EXPECT_EQ(CharAt(run.at_poll.front(), 26, h), 0xC8);
}

TEST(SearchRun, EscTypedAheadStopsTheRunAndLeavesThePanes) {
    ScratchFolder dir;
    const Bytes upper = CountingBytes(3000);
    Bytes lower = upper;
    lower[2000] ^= 1;
    const std::string a = dir.Write("a.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    // Other keys may stand before the Esc; the run still stops.
    const std::vector<HeadlessKey> keys = ScriptSteps("Right + !x !Down !Esc F10");
    const HeadlessResult run = RunZrv(a, b, keys);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.keys_used, keys.size());
    EXPECT_EQ(Cursor(run, kUpperPane), 1);
    EXPECT_EQ(Cursor(run, kLowerPane), 1);
    EXPECT_FALSE(ShowsAMessage(run.at_wait.back()));
    EXPECT_FALSE(ScreenShows(run.at_wait.back(), "Searching the file"));
    EXPECT_EQ(run.state->keyboard.PendingScan, 0);
}

TEST(SearchRun, OtherKeysTypedDuringARunAreDropped) {
    ScratchFolder dir;
    const Bytes upper = CountingBytes(3000);
    Bytes lower = upper;
    lower[2000] ^= 1;
    const std::string a = dir.Write("a.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    const std::vector<HeadlessKey> keys = ScriptSteps("+ !+ !Right !F7 F10");
    const HeadlessResult run = RunZrv(a, b, keys);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.keys_used, keys.size());
    EXPECT_EQ(Cursor(run, kUpperPane), 2000);
    EXPECT_EQ(Cursor(run, kLowerPane), 2000);
    EXPECT_EQ(run.state->ModalState, Modal::Browsing);
}

TEST(SearchRun, AFailedReadWarnsAndLeavesThePanes) {
    ScratchFolder dir;
    const Bytes upper = CountingBytes(3000);
    Bytes lower = upper;
    lower[2000] ^= 1;
    const std::string a = dir.Write("a.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    for (KeyCode step : {KeyCode{'+'}, KeyCode{'-'}}) {
        auto spy = std::make_shared<FileOpsSpy>();
        spy->fail_search_reads = true;
        std::vector<HeadlessKey> keys;
        AppendMoveTo(keys, 2500, 3000);
        Append(keys, step);
        AppendScript(keys, "@warning");
        Append(keys, key::Esc);  // closes the warning; the program goes on
        Append(keys, key::F10);
        const HeadlessResult run = RunWithSpy(a, b, keys, spy);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_TRUE(ScreenShows(run.screen_at("warning"), "Disk I/O error"));
        EXPECT_TRUE(ScreenShows(run.screen_at("warning"), "Warning"));
        EXPECT_EQ(Cursor(run, kUpperPane), 2500);
        EXPECT_EQ(Cursor(run, kLowerPane), 2500);
        EXPECT_EQ(spy->opened.size(), 4u);
        EXPECT_EQ(spy->closes, 4);  // the run's two handles and, at the end, the panes'
        EXPECT_EQ(run.state->files.IoResult, 0);
    }
}

TEST(SearchRun, AFileReplacedOrRemovedUnderItsNameCannotBeOpened) {
    // Windows keeps an open file's name until the file is closed: no other file can take the
    // name while the program holds it, and wine still opens a removed one under it.
    if (kDriveLetterNames) GTEST_SKIP() << "an open file's name cannot be taken on Windows";
    struct Case {
        const char* what;
        bool upper;  // which pane's name is swapped
        bool remove;
    };
    for (const Case& c : {Case{"upper replaced", true, false}, Case{"lower replaced", false, false},
                          Case{"upper removed", true, true}, Case{"lower removed", false, true}}) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const Bytes upper = CountingBytes(3000);
        Bytes lower = upper;
        lower[2000] ^= 1;
        const std::string a = dir.Write("a.bin", upper);
        const std::string b = dir.Write("b.bin", lower);
        // The same bytes as the file it replaces: only its identity differs.
        const std::string twin = dir.Write("twin.bin", c.upper ? upper : lower);
        auto spy = std::make_shared<FileOpsSpy>();
        spy->swap_name = c.upper ? a : b;
        spy->swap_with = c.remove ? "" : twin;
        const std::vector<HeadlessKey> keys = ScriptSteps("+ @message Enter F10");
        const HeadlessResult run = RunWithSpy(a, b, keys, spy);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_TRUE(spy->swap_name.empty());
        EXPECT_TRUE(ScreenShows(run.screen_at("message"), "Unable to open file"));
        EXPECT_FALSE(ScreenShows(run.screen_at("message"), "Searching the file"));
        EXPECT_EQ(Cursor(run, kUpperPane), 0);
        EXPECT_EQ(Cursor(run, kLowerPane), 0);
        EXPECT_EQ(static_cast<size_t>(spy->closes), spy->opened.size());
        EXPECT_EQ(run.state->ModalState, Modal::Browsing);
    }
}

TEST(SearchRun, ShiftF7BeforeAnyTargetSaysSo) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(100));
    const std::string b = dir.Write("b.bin", CountingBytes(100, 1));
    const HeadlessResult run = RunScript(a, b, "Right S-F7 @message Enter F10");
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_TRUE(ScreenShows(run.screen_at("message"), "No target specified"));
    EXPECT_EQ(Cursor(run, kUpperPane), 1);
}

void AppendToFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Files that grew after they were opened: the bytes beyond the FileSize a pane shows are never
// a hit, neither alone nor as the end of a pattern that starts inside the file; a run that finds
// nothing else ends with "Target not found" and the cursors stay.
TEST(SearchRun, BytesAFileGrewByAreNeverFound) {
    struct Case {
        const char* what;
        Bytes upper, lower;              // as opened
        Bytes upper_grows, lower_grows;  // appended after start-up
        std::vector<KeyCode> before;     // keys run before the files grow (must not end in a box)
        KeyCode command;
        std::vector<KeyCode> box_keys;  // the command's box and its message
        int64_t cursor;                 // where the upper cursor stays
    };
    const Bytes x(100, 'x');
    Bytes ends_hi = x;
    ends_hi[98] = 'H';
    ends_hi[99] = 'I';
    Bytes hit_at_50 = x;
    std::copy_n("HIT", 3, hit_at_50.begin() + 50);
    const std::vector<KeyCode> hex_hit = {'4', '8', '4', '9', '5', '4', key::Enter, key::Enter};
    const Case cases[] = {
        {"pattern wholly in the grown part", x, x, {'H', 'I', 'T'}, {}, {}, key::F7, hex_hit, 0},
        {"pattern across the old end", ends_hi, x, {'T'}, {}, {}, key::F7, hex_hit, 0},
        {"Shift-F7 after a hit",
         hit_at_50,
         x,
         {'x', 'H', 'I', 'T'},
         {},
         {key::F7, '4', '8', '4', '9', '5', '4', key::Enter},
         key::ShiftF7,
         {key::Enter},
         50},
        {"+ with both files grown apart", x, x, {'a'}, {'b'}, {}, '+', {key::Enter}, 0},
        {"+ with the shorter file grown",
         x,
         Bytes(200, 'x'),
         {'x', 'y'},
         {},
         {},
         '+',
         {key::Enter},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const std::string a = dir.Write("a.bin", c.upper);
        const std::string b = dir.Write("b.bin", c.lower);
        auto session = OpenSession(a, b);
        if (!c.before.empty()) {
            ASSERT_EQ(
                session->Run(c.before,
                             [](ProgramState& state) { RunKeyPass(state, ReadKeyCode(state)); }),
                -1);
            ASSERT_EQ(OffsetUnderCursor(session->state(), kUpperPane), c.cursor);
        }
        AppendToFile(a, c.upper_grows);
        AppendToFile(b, c.lower_grows);
        const KeyCode command = c.command;
        ASSERT_EQ(session->Run(c.box_keys,
                               [command](ProgramState& state) { RunKeyPass(state, command); }),
                  -1);
        const HeadlessResult& run = session->result;
        ASSERT_FALSE(run.at_wait.empty());
        EXPECT_TRUE(ScreenShows(run.at_wait.back(), "Target not found"));
        EXPECT_EQ(OffsetUnderCursor(session->state(), kUpperPane), c.cursor);
        EXPECT_EQ(OffsetUnderCursor(session->state(), kLowerPane), c.cursor);
    }
}

// Offsets beyond 4 GiB: sparse 5 GiB files with differences near their ends.
TEST(SearchRun, FilesOfFiveGigabytes) {
    ScratchFolder dir;
    const int64_t size = int64_t{5} << 30;
    const std::string a = dir.Sparse("a.bin", size);
    const std::string b = dir.Sparse("b.bin", size, {{size - 3000, 7}, {size - 100, 9}});
    const HeadlessResult back = RunZrv(a, b, KeysThenQuit({key::CtrlEnd, '-'}));
    ASSERT_EQ(back.exit_code, 0);
    EXPECT_EQ(Cursor(back, kUpperPane), size - 100);
    EXPECT_EQ(Cursor(back, kLowerPane), size - 100);
    const HeadlessResult twice = RunZrv(a, b, KeysThenQuit({key::CtrlEnd, '-', '-', '+'}));
    ASSERT_EQ(twice.exit_code, 0);
    EXPECT_EQ(Cursor(twice, kLowerPane), size - 100);
    EXPECT_EQ(Cursor(twice, kUpperPane), size - 100);
}

// A file of four bytes 41h, the hex pattern 41 41 from offset 0: the search finds 0, each
// Shift-F7 the next overlapping match, the last one "Target not found".
TEST(PatternSearch, OverlappingMatchesOneAfterAnother) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", Bytes(4, 0x41));
    const std::string b = dir.Write("b.bin", CountingBytes(64));
    for (int repeats = 0; repeats <= 3; ++repeats) {
        SCOPED_TRACE(repeats);
        std::vector<HeadlessKey> keys;
        AppendHexSearch(keys, {0x41, 0x41});
        Append(keys, key::ShiftF7, repeats);
        if (repeats == 3) Append(keys, key::Enter);
        Append(keys, key::F10);
        const HeadlessResult run = RunZrv(a, b, keys);
        ASSERT_EQ(run.exit_code, 0);
        const int64_t at = std::min(repeats, 2);
        EXPECT_EQ(Cursor(run, kUpperPane), at);
        EXPECT_EQ(Cursor(run, kLowerPane), at);  // SyncMode on: the same distance
        EXPECT_EQ(ScreenShows(run.at_wait[keys.size() - 2], "Target not found"), repeats == 3);
        EXPECT_EQ(run.state->search.LastHit, at);
    }
}

// A 20-byte pattern searched for from offset 0, planted alone across the ends of blocks of
// the sizes the engine reads (and at the very ends of the file) in runs of its first byte.
TEST(PatternSearch, MatchesAcrossBlockEnds) {
    Bytes pattern(20);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(0x11 + i);
    const int64_t size = 3 * 1048576;
    const std::vector<int64_t> places = {0,       31981,   31990,   65530,   1048557,  1048566,
                                         1048575, 2097114, 2097123, 2097132, size - 20};
    ScratchFolder dir;
    const std::string b = dir.Write("b.bin", CountingBytes(16));
    for (const int64_t at : places) {
        SCOPED_TRACE(at);
        Bytes data(static_cast<size_t>(size), 0x11);
        std::copy(pattern.begin(), pattern.end(), data.begin() + at);
        const std::string a = dir.Write("a.bin", data);
        std::vector<HeadlessKey> keys;
        AppendHexSearch(keys, pattern);
        Append(keys, key::ShiftF7);  // no second copy
        AppendScript(keys, "@message");
        Append(keys, key::Enter);
        Append(keys, key::F10);
        const HeadlessResult run = RunZrv(a, b, keys);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(Cursor(run, kUpperPane), at);
        EXPECT_EQ(run.state->search.LastHit, at);
        EXPECT_TRUE(ScreenShows(run.screen_at("message"), "Target not found"));
    }
}

TEST(PatternSearch, TextSearchFoldsOnlyAsciiLetters) {
    struct Case {
        const char* what;
        std::string data;
        std::string typed;
        int64_t at;  // -1: not found
    };
    const std::vector<Case> cases = {
        {"mixed case", "..hello HeLLo", "hEllO", 2},
        {"after the cursor's own match", "HELLO", "hello", 0},
        {"bytes above 127 match only themselves", "\xC9\xC9\xE9", "\xE9", 2},
        {"@ is no letter", "`@", "@", 1},
        {"nowhere", "abc", "abd", -1},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string a = dir.Write("a.bin", c.data);
        const std::string b = dir.Write("b.bin", CountingBytes(32));
        std::vector<HeadlessKey> keys;
        AppendTextSearch(keys, c.typed);
        if (c.at < 0) Append(keys, key::Enter);
        Append(keys, key::F10);
        const HeadlessResult run = RunZrv(a, b, keys);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(Cursor(run, kUpperPane), c.at < 0 ? 0 : c.at);
        EXPECT_EQ(ScreenShows(run.at_wait[keys.size() - 2], "Target not found"), c.at < 0);
    }
}

TEST(PatternSearch, SyncDecidesWhetherTheOtherPaneMoves) {
    ScratchFolder dir;
    Bytes data = CountingBytes(2000, 0x30);
    const Bytes pattern = {0xAB, 0xCD, 0xEF};
    std::copy(pattern.begin(), pattern.end(), data.begin() + 1500);
    data[1000] = 0xAB;  // a first byte alone is no match
    const std::string a = dir.Write("a.bin", data);
    const std::string b = dir.Write("b.bin", CountingBytes(4000));
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync);
        std::vector<HeadlessKey> keys;
        AppendMoveTo(keys, 100, 2000);
        if (!sync) Append(keys, key::Enter);
        AppendHexSearch(keys, pattern);
        Append(keys, key::F10);
        const HeadlessResult run = RunZrv(a, b, keys);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(Cursor(run, kUpperPane), 1500);
        EXPECT_EQ(Cursor(run, kLowerPane), sync ? 1500 : 100);
    }
}

TEST(PatternSearch, TheActivePaneIsSearchedAndEscWithdrawsTheTarget) {
    ScratchFolder dir;
    Bytes lower = CountingBytes(1000);
    lower[700] = 0xFE;
    lower[701] = 0xFE;
    const std::string a = dir.Write("a.bin", CountingBytes(1000));
    const std::string b = dir.Write("b.bin", lower);
    const std::string search = "Tab F7 =FEFE Enter";
    const HeadlessResult found = RunScript(a, b, search + " F10");
    ASSERT_EQ(found.exit_code, 0);
    EXPECT_EQ(Cursor(found, kLowerPane), 700);
    EXPECT_EQ(Cursor(found, kUpperPane), 700);

    // The box left with Esc: Shift-F7 then has no target.
    const HeadlessResult withdrawn = RunScript(a, b, search + " F7 Esc S-F7 @message Enter F10");
    ASSERT_EQ(withdrawn.exit_code, 0);
    EXPECT_TRUE(ScreenShows(withdrawn.screen_at("message"), "No target specified"));
    EXPECT_EQ(Cursor(withdrawn, kLowerPane), 700);
}

}  // namespace
