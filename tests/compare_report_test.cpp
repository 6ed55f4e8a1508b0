// The F2 command on the screen: the Compare box and its field, the progress box and its bar,
// Esc and other keys during the comparison, the cancelling names, a name with blanks, refused
// targets, failed reads, writes and closes, and the screen and windows given back.
#include "commands/compare_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/report_fixture.h"
#include "system/dialog_boxes.h"
#include "system/screen_services.h"
#include "view/file_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool ScreenShows(const TextScreen& screen, const std::string& text) {
    for (int row = 0; row < screen.rows; ++row) {
        if (RowText(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
}

bool AnyScreenShows(const std::vector<TextScreen>& screens, const std::string& text) {
    for (const TextScreen& screen : screens) {
        if (ScreenShows(screen, text)) return true;
    }
    return false;
}

Bytes EveryHundredthChanged(Bytes bytes) {
    for (size_t i = 50; i < bytes.size(); i += 100) bytes[i] ^= 0x33;
    return bytes;
}

HeadlessResult RunReport(const std::string& a, const std::string& b, std::vector<HeadlessKey> keys,
                         std::function<void(FileOps&)> adjust = {}) {
    HeadlessConfig config;
    config.args = {"zrv", a, b};
    config.keys = std::move(keys);
    config.adjust_file_ops = std::move(adjust);
    return RunHeadless(std::move(config));
}

// The field's 62 cells, an empty one as '.'.
std::string FieldText(const TextScreen& screen, int half) {
    std::string text;
    for (int col = kReportFieldLeft; col <= kReportFieldRight; ++col) {
        const uint8_t ch = CharAt(screen, col, half - 5);
        text.push_back(ch == 0 ? '.' : static_cast<char>(ch));
    }
    return text;
}

std::string Padded(const std::string& text) {
    return text +
           std::string(static_cast<size_t>(kReportFieldRight - kReportFieldLeft + 1) - text.size(),
                       '.');
}

TEST(CompareReport, TheBoxAsksWithTheLastNameAndTheScreenComesBack) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(300));
    const std::string b = dir.Write("b.bin", CountingBytes(300, 1));
    const std::string out = dir.Path("out.txt");
    // The second report's Enter takes the name kept from the first.
    const std::vector<HeadlessKey> keys =
        ScriptWords({"PgDn", "@before", "F2", "@box", "=" + out, "Enter", "@reported", "F2",
                     "@named", "Enter", "F10"});
    const HeadlessResult run = RunReport(a, b, keys);
    ASSERT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.keys_used, keys.size());
    const int half = run.state->geo.HalfRows;
    const ColorScheme& scheme = run.state->scheme;

    const TextScreen& before = run.screen_at("before");
    const TextScreen& box = run.screen_at("box");
    const ScreenTemplate& t = CompareTemplate();
    for (int r = half - 8; r <= half - 3; ++r) {
        for (int col = 5; col <= 74; ++col) {
            const bool field = r == half - 5 && col >= kReportFieldLeft && col <= kReportFieldRight;
            const Cell want =
                field ? Cell{0, scheme.AttrField}
                      : Cell{static_cast<uint8_t>(t.rows[static_cast<size_t>(r - half + 8)]
                                                        [static_cast<size_t>(col - 5)]),
                             scheme.AttrBox};
            EXPECT_EQ(CellAt(box, col, r), want) << col << "," << r;
        }
    }
    EXPECT_EQ(RowText(box, 24), FunctionKeyBarText(KeyBar::NumbersOnly));
    EXPECT_EQ(box.cursor_col, kReportFieldLeft);
    EXPECT_EQ(box.cursor_row, half - 5);
    EXPECT_EQ(run.state->ModalState, Modal::Browsing);

    // After the first report the screen is the one before it; the second box shows the name.
    EXPECT_EQ(run.screen_at("reported"), before);
    EXPECT_EQ(FieldText(run.screen_at("named"), half), Padded(out));
    EXPECT_EQ(run.at_wait.back(), before);
    EXPECT_EQ(run.state->report.ReportTarget, out);
    // The second report counts only its own differences.
    EXPECT_EQ(TextOf(dir.Read("out.txt")),
              ReferenceReport(CountingBytes(300), CountingBytes(300, 1), a, b));
    EXPECT_EQ(run.state->report.DifferenceCount, 300);
}

// Screens presented while the comparison polled for keys: both names in the box, the bar black
// from its left end, growing, never beyond its 26 cells.
TEST(CompareReport, TheProgressBoxShowsBothNamesAndTheBarFillsFromTheLeft) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(6 << 20, 1);
    const std::string a = dir.Write("first-file.bin", first);
    const std::string b = dir.Write("b", EveryHundredthChanged(first));
    const HeadlessResult run = RunReport(a, b, ReportKeysThenQuit(dir.Path("out.txt")));
    ASSERT_EQ(run.exit_code, 0);
    const int half = run.state->geo.HalfRows;
    // The last look for keys drops what was typed, after the box is gone.
    ASSERT_GE(run.at_poll.size(), 4u);
    EXPECT_EQ(run.at_poll.back(), run.at_wait.front());
    const std::vector<TextScreen> during(run.at_poll.begin(), run.at_poll.end() - 1);
    int last_black = 0;
    for (const TextScreen& screen : during) {
        EXPECT_EQ(RowText(screen, half + 4, 34, 47), "first-file.bin");  // (80 - 14) div 2 + 1
        EXPECT_EQ(RowText(screen, half + 6, 40, 40), "b");               // (80 - 1) div 2 + 1
        EXPECT_EQ(CellAt(screen, 40, half + 6).attr >> 4, 7) << "on light grey";
        int black = 0;
        while (black < 26 && CellAt(screen, 28 + black, half + 7).attr == 0) ++black;
        for (int col = 28 + black; col <= 53; ++col) {
            EXPECT_EQ(CellAt(screen, col, half + 7), (Cell{0xB1, run.state->scheme.AttrBox}));
        }
        EXPECT_GE(black, last_black);
        last_black = black;
    }
    EXPECT_GT(last_black, 1);
    EXPECT_EQ(RowText(run.at_poll.front(), 24), FunctionKeyBarText(KeyBar::NumbersOnly));
}

// Names beyond ASCII are drawn as their glyphs, one cell per character, and centred by their
// characters: "é-ünï.bin" is 9 cells from column (80 - 9) div 2 + 1; an invalid byte keeps its
// own glyph.
TEST(CompareReport, TheProgressBoxShowsNamesAsTheirGlyphs) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(3 << 20, 4);
    const std::string a = dir.Write("\xc3\xa9-\xc3\xbcn\xc3\xaf.bin", first);
    const std::string b = dir.Write("x\xff", EveryHundredthChanged(first));
    const HeadlessResult run = RunReport(a, b, ReportKeysThenQuit(dir.Path("out.txt")));
    ASSERT_EQ(run.exit_code, 0);
    const int half = run.state->geo.HalfRows;
    ASSERT_GE(run.at_poll.size(), 2u);
    const TextScreen& screen = run.at_poll.front();
    EXPECT_EQ(RowText(screen, half + 4, 36, 44), "\x82-\x81n\x8b.bin");
    EXPECT_EQ(CellAt(screen, 35, half + 4).ch, ' ');
    EXPECT_EQ(CellAt(screen, 45, half + 4).ch, ' ');
    EXPECT_EQ(RowText(screen, half + 6, 40, 41), "x\xff");  // (80 - 2) div 2 + 1
}

// Esc typed ahead is seen at the first look between blocks: the report keeps its header and
// has no closing lines; other keys typed meanwhile are dropped and never reach the main loop.
TEST(CompareReport, KeysTypedDuringTheComparison) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(3 << 20, 2);
    const Bytes second = EveryHundredthChanged(first);
    const std::string a = dir.Write("a.bin", first);
    const std::string b = dir.Write("b.bin", second);
    const std::string out = dir.Path("out.txt");

    const HeadlessResult stopped =
        RunReport(a, b, ReportKeysThenQuit(out, {HeadlessKey{key::Esc, true}}));
    ASSERT_EQ(stopped.exit_code, 0);
    EXPECT_EQ(stopped.keys_used, 2 + out.size() + 2) << "the Esc did not quit the program";
    EXPECT_EQ(TextOf(dir.Read("out.txt")), "Comparing a.bin and b.bin\r\n");
    EXPECT_EQ(stopped.at_wait.back(), stopped.at_wait.front());
    EXPECT_EQ(stopped.state->ModalState, Modal::Browsing);

    const HeadlessResult typed =
        RunReport(a, b,
                  ReportKeysThenQuit(out, {HeadlessKey{key::Tab, true}, HeadlessKey{'x', true},
                                           HeadlessKey{key::PgDn, true}}));
    ASSERT_EQ(typed.exit_code, 0);
    EXPECT_EQ(TextOf(dir.Read("out.txt")), ReferenceReport(first, second, a, b));
    EXPECT_EQ(typed.state->ActivePane, kUpperPane);
    EXPECT_EQ(typed.state->view.pane[kUpperPane].TopOffset, 0);
    EXPECT_EQ(typed.at_wait.back(), typed.at_wait.front());
}

// "con" in any case, or a field of blanks: the command ends as after Esc, nothing is written.
TEST(CompareReport, CancellingNames) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(40));
    const std::string b = dir.Write("b.bin", CountingBytes(40, 9));
    for (const std::string name : {"con", "CON", "Con", "cOn", "   ", "c o n"}) {
        SCOPED_TRACE(name);
        const HeadlessResult run = RunReport(a, b, ReportKeysThenQuit(name));
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.at_wait.back(), run.at_wait.front());
        EXPECT_EQ(run.state->ModalState, Modal::Browsing);
        EXPECT_FALSE(std::filesystem::exists("con"));
        EXPECT_FALSE(std::filesystem::exists("CON"));
    }
    // A name typed, then Esc instead of Enter.
    std::vector<HeadlessKey> keys = ReportKeysThenQuit(dir.Path("x"));
    keys[keys.size() - 2] = HeadlessKey{key::Esc, false};
    const HeadlessResult esc = RunReport(a, b, keys);
    ASSERT_EQ(esc.exit_code, 0);
    EXPECT_EQ(esc.at_wait.back(), esc.at_wait.front());
    EXPECT_EQ(esc.state->report.ReportTarget, dir.Path("x")) << "kept after a cancel too";
    EXPECT_FALSE(std::filesystem::exists(dir.Path("x")));
}

TEST(CompareReport, BlanksTypedInTheNameAreDropped) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(40));
    const std::string b = dir.Write("b.bin", CountingBytes(40, 9));
    const HeadlessResult run = RunReport(a, b, ReportKeysThenQuit(dir.path + "/my report .txt"));
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(TextOf(dir.Read("myreport.txt")),
              ReferenceReport(CountingBytes(40), CountingBytes(40, 9), a, b));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("my report .txt")));
    EXPECT_EQ(run.state->report.ReportTarget, dir.Path("myreport.txt"));
}

// A target that is one of the shown files (by any name), a FIFO, a folder or a device: "Unable
// to create file", the file untouched (bytes and time), the screen given back.
TEST(CompareReport, RefusedTargetsAreNeverTouched) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(40));
    const std::string b = dir.Write("b.bin", CountingBytes(40, 9));
    ASSERT_EQ(::link(a.c_str(), dir.Path("hard").c_str()), 0);
    ASSERT_EQ(::symlink(b.c_str(), dir.Path("soft").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.Path("folder").c_str(), 0700), 0);
    struct stat a_before {
    }, b_before{};
    ASSERT_EQ(::stat(a.c_str(), &a_before), 0);
    ASSERT_EQ(::stat(b.c_str(), &b_before), 0);
    for (const std::string& name :
         {a, b, dir.Path("hard"), dir.Path("soft"), dir.path + "/folder/../a.bin", dir.Path("fifo"),
          dir.Path("folder"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        std::vector<HeadlessKey> keys = ReportKeysThenQuit(name, ScriptSteps("@message Enter"));
        const HeadlessResult run = RunReport(a, b, keys);
        ASSERT_EQ(run.exit_code, 0);
        ASSERT_EQ(run.keys_used, keys.size());
        const TextScreen& message = run.screen_at("message");
        EXPECT_TRUE(ScreenShows(message, "Unable to create file"));
        EXPECT_EQ(run.at_wait.back(), run.at_wait.front());
        EXPECT_EQ(RowText(run.at_wait.back(), 24), FunctionKeyBarText(KeyBar::Normal));
        EXPECT_EQ(dir.Read("a.bin"), CountingBytes(40));
        EXPECT_EQ(dir.Read("b.bin"), CountingBytes(40, 9));
        struct stat a_after {
        }, b_after{};
        ASSERT_EQ(::stat(a.c_str(), &a_after), 0);
        ASSERT_EQ(::stat(b.c_str(), &b_after), 0);
        EXPECT_EQ(a_after.st_mtim.tv_nsec, a_before.st_mtim.tv_nsec);
        EXPECT_EQ(b_after.st_mtim.tv_nsec, b_before.st_mtim.tv_nsec);
        EXPECT_EQ(a_after.st_mtim.tv_sec, a_before.st_mtim.tv_sec);
    }
}

// Which descriptor the report writes to: the one the target's open gave.
struct TargetFaults {
    std::string target;
    FileHandle handle;
    int64_t room = -1;            // bytes the target takes before its writes fail with ENOSPC
    bool fail_close = false;      // its close fails with EIO
    bool fail_big_reads = false;  // reads longer than a window fail with EIO
};

std::function<void(FileOps&)> Inject(const std::shared_ptr<TargetFaults>& faults) {
    return [faults](FileOps& ops) {
        const auto real_open = ops.open;
        const auto real_write = ops.write;
        const auto real_close = ops.close;
        const auto real_read = ops.read;
        ops.open = [faults, real_open](const char* path, FileAccess access, FileHandle* handle,
                                       FileFailure* failure) {
            const bool opened = real_open(path, access, handle, failure);
            if (opened && path == faults->target) faults->handle = *handle;
            return opened;
        };
        ops.write = [faults, real_write](FileHandle handle, const void* buffer, int64_t count,
                                         FileFailure* failure) -> int64_t {
            if (handle != faults->handle || faults->room < 0) {
                return real_write(handle, buffer, count, failure);
            }
            if (faults->room == 0) {
                *failure = FailureFromErrno(ENOSPC);
                return -1;
            }
            const int64_t taken = std::min(count, faults->room);
            const int64_t written = real_write(handle, buffer, taken, failure);
            if (written > 0) faults->room -= written;
            return written;
        };
        ops.close = [faults, real_close](FileHandle handle, FileFailure* failure) {
            const bool result = real_close(handle, failure);
            if (handle == faults->handle && faults->fail_close) {
                *failure = FailureFromErrno(EIO);
                return false;
            }
            return result;
        };
        ops.read = [faults, real_read](FileHandle handle, void* buffer, int64_t count,
                                       FileFailure* failure) -> int64_t {
            if (faults->fail_big_reads && count > kWindowSize) {
                *failure = FailureFromErrno(EIO);
                return -1;
            }
            return real_read(handle, buffer, count, failure);
        };
    };
}

// A disk that fills up in the header, in the lines or in the closing lines, a close that
// fails, a read that fails: "Disk I/O error" as a warning, the report closed with what was
// written, the program going on with the screen as before.
TEST(CompareReport, FailuresAreToldAndTheProgramGoesOn) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(1 << 20, 5);
    const Bytes second = EveryHundredthChanged(first);
    const std::string a = dir.Write("a.bin", first);
    const std::string b = dir.Write("b.bin", second);
    const std::string full = ReferenceReport(first, second, a, b);
    const auto room = [](int64_t bytes) {
        auto faults = std::make_shared<TargetFaults>();
        faults->room = bytes;
        return faults;
    };
    struct Case {
        const char* what;
        std::shared_ptr<TargetFaults> faults;
        std::string kept;
    };
    auto closing = std::make_shared<TargetFaults>();
    closing->fail_close = true;
    auto reading = std::make_shared<TargetFaults>();
    reading->fail_big_reads = true;
    const int64_t size = static_cast<int64_t>(full.size());
    const std::vector<Case> cases = {
        {"no room at all", room(0), ""},
        {"room for part of the header", room(10), full.substr(0, 10)},
        {"room for part of the lines", room(70000), full.substr(0, 70000)},
        {"room for part of the closing lines", room(size - 5), full.substr(0, full.size() - 5)},
        {"a close that fails", closing, full},
        {"a read that fails", reading, "Comparing a.bin and b.bin\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.faults->target = dir.Path("out.txt");
        std::vector<HeadlessKey> keys =
            ReportKeysThenQuit(c.faults->target, ScriptSteps("@message Enter"));
        const HeadlessResult run = RunReport(a, b, keys, Inject(c.faults));
        ASSERT_EQ(run.exit_code, 0);
        ASSERT_EQ(run.keys_used, keys.size());
        const TextScreen& message = run.screen_at("message");
        EXPECT_TRUE(ScreenShows(message, "Disk I/O error"));
        EXPECT_TRUE(ScreenShows(message, "Warning"));
        EXPECT_EQ(run.at_wait.back(), run.at_wait.front());
        EXPECT_EQ(TextOf(dir.Read("out.txt")), c.kept);
        EXPECT_EQ(run.state->files.IoResult, 0);
    }
    // The same files and no fault: no message at all.
    auto none = std::make_shared<TargetFaults>();
    none->target = dir.Path("out.txt");
    const HeadlessResult fine = RunReport(a, b, ReportKeysThenQuit(none->target), Inject(none));
    ASSERT_EQ(fine.exit_code, 0);
    EXPECT_FALSE(AnyScreenShows(fine.at_wait, "Disk I/O error"));
    EXPECT_EQ(TextOf(dir.Read("out.txt")), full);
}

// Panes that show pages far into their files: after the report the screen is as before, and
// lines scrolled in afterwards come from windows that hold the panes' pages, as they would
// without the report.
TEST(CompareReport, TheWindowsHoldTheirPagesAfterTheReport) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(200000, 6);
    const std::string a = dir.Write("a.bin", first);
    const std::string b = dir.Write("b.bin", EveryHundredthChanged(first));
    const std::vector<HeadlessKey> plain = ScriptSteps("PgDn*500 Tab C-Down C-Down Down F10");
    const std::string out = dir.Path("out.txt");
    const std::vector<HeadlessKey> reported =
        ScriptWords({"PgDn*500", "Tab", "@before", "F2", "=" + out, "Enter", "@reported", "C-Down",
                     "C-Down", "Down", "F10"});

    const HeadlessResult without = RunReport(a, b, plain);
    const HeadlessResult with = RunReport(a, b, reported);
    ASSERT_EQ(without.exit_code, 0);
    ASSERT_EQ(with.exit_code, 0);
    EXPECT_EQ(with.screen_at("reported"), with.screen_at("before"));
    EXPECT_EQ(ScreenBeforeLastKey(with), ScreenBeforeLastKey(without));
    EXPECT_GT(with.state->view.pane[kUpperPane].TopOffset, 32000);
    EXPECT_EQ(with.state->view.pane[kUpperPane].TopOffset,
              without.state->view.pane[kUpperPane].TopOffset);
}

}  // namespace
