// The report mode, `zrv --report OUT FILE1 FILE2`: the real binary's exit codes, its one line
// of trouble, its usage lines, the report it writes (the bytes F2 writes), standard output as
// OUT, and in-process the progress line on a standard error that is a terminal.
#include "frame/report_mode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/report_fixture.h"
#include "support/run_binary.h"
#include "view/file_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Changed(Bytes bytes, const std::vector<size_t>& at) {
    for (size_t i : at) bytes[i] ^= 0xA5;
    return bytes;
}

size_t LineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Identical files give 0, files that differ in content or only in length 1; the report is the
// one F2 writes for the same files, and nothing goes to standard error.
TEST(ReportMode, ExitCodesAndTheReportF2Writes) {
    ScratchFolder dir;
    const Bytes base = SeededBytes(300000, 1);
    struct Case {
        const char* what;
        Bytes first;
        Bytes second;
        int exit_code;
    };
    const std::vector<Case> cases = {
        {"identical", base, base, 0},
        {"differing bytes", base, Changed(base, {0, 4096, 299999}), 1},
        {"the first longer", base, Bytes(base.begin(), base.end() - 1), 1},
        {"the second longer", Bytes(base.begin(), base.begin() + 10), base, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string a = dir.Write("a.bin", c.first);
        const std::string b = dir.Write("b.bin", c.second);
        const BinaryRun run = RunBinary({"--report", "cli.txt", a, b}, dir.path);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.error_output, "");
        const std::string report = TextOf(dir.Read("cli.txt"));
        EXPECT_EQ(report, ReferenceReport(c.first, c.second, a, b));

        const HeadlessResult f2 = RunZrv(a, b, ReportKeysThenQuit(dir.Path("f2.txt")));
        ASSERT_EQ(f2.exit_code, 0);
        EXPECT_EQ(TextOf(dir.Read("f2.txt")), report);
    }
    // Relative names are made absolute, as start-up does, for the line naming the longer file.
    dir.Write("long.bin", base);
    dir.Write("short.bin", Bytes(base.begin(), base.begin() + 5));
    const BinaryRun relative =
        RunBinary({"--report", "rel.txt", "long.bin", "short.bin"}, dir.path);
    EXPECT_EQ(relative.exit_code, 1);
    const std::string text = TextOf(dir.Read("rel.txt"));
    EXPECT_NE(text.find("\r\nFile " + dir.path + "/long.bin is longer\r\n"), std::string::npos);
}

// Trouble: exit 2 with exactly one line on standard error; a refused OUT is never touched.
TEST(ReportMode, TroubleGivesTwoAndOneLine) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(100));
    const std::string b = dir.Write("b.bin", CountingBytes(100, 1));
    const std::string empty = dir.Write("empty", "");
    const std::string old = dir.Write("old.txt", "old report");
    ASSERT_EQ(::link(b.c_str(), dir.Path("hard").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.Path("folder").c_str(), 0700), 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string line;  // the start of the line on standard error
    };
    const std::vector<Case> cases = {
        {"first missing", {"--report", "out", "nope", b}, "File not found " + dir.Path("nope")},
        {"second missing", {"--report", "out", a, "nope"}, "File not found " + dir.Path("nope")},
        {"both missing: the first is told",
         {"--report", "out", "x1", "x2"},
         "File not found " + dir.Path("x1")},
        {"first empty", {"--report", "out", empty, b}, "ERROR - " + empty + " is a null file"},
        {"second empty", {"--report", "out", a, empty}, "ERROR - " + empty + " is a null file"},
        // No one writes to it: it reads as an empty file.
        {"a FIFO to compare",
         {"--report", "out", dir.Path("fifo"), b},
         "ERROR - " + dir.Path("fifo") + " is a null file"},
        {"a character device to compare",
         {"--report", "out", "/dev/null", b},
         "File not found /dev/null (not a regular file)"},
        {"OUT is the first file", {"--report", a, a, b}, "Unable to create file " + a},
        {"OUT is a link of the second", {"--report", "hard", a, b}, "Unable to create file hard"},
        {"OUT is a FIFO", {"--report", "fifo", a, b}, "Unable to create file fifo"},
        // The system's own reason for the call that failed.
        {"OUT is a folder",
         {"--report", "folder", a, b},
         "Unable to create file folder: Is a directory\n"},
        {"OUT in no folder",
         {"--report", "no/such", a, b},
         "Unable to create file no/such: No such file or directory\n"},
        {"OUT's name too long",
         {"--report", std::string(300, 'n'), a, b},
         "Unable to create file " + std::string(300, 'n') + ": File name too long\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BinaryRun run = RunBinary(c.args, dir.path);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(LineCount(run.error_output), 1u) << run.error_output;
        EXPECT_EQ(run.error_output.rfind(c.line, 0), 0u) << run.error_output;
        EXPECT_EQ(dir.Read("a.bin"), CountingBytes(100));
        EXPECT_EQ(dir.Read("b.bin"), CountingBytes(100, 1));
    }
    // A file to compare that cannot be opened leaves an old OUT as it was.
    EXPECT_EQ(RunBinary({"--report", "old.txt", "nope", b}, dir.path).exit_code, 2);
    EXPECT_EQ(TextOf(dir.Read("old.txt")), "old report");
}

TEST(ReportMode, AMissingOrExtraWordGivesTheUsageLines) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(10));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--report"},
                                               {"--report", "out"},
                                               {"--report", "out", a},
                                               {"--report", "out", a, a, a},
                                               {"--report", "", a, a},
                                               {"--report", "out", "", a}}) {
        SCOPED_TRACE(args.size());
        const BinaryRun run = RunBinary(args, dir.path);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.error_output, "Gemelon\nUsage: ZRV --report <Out|-> <File1> <File2>\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out")));
}

// OUT "-": the report on standard output and nothing else; a full disk there, or a standard
// output that is one of the files (">> FILE1"), is trouble.
TEST(ReportMode, StandardOutput) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(200000, 2);
    const Bytes second = Changed(first, {7, 150000});
    const std::string a = dir.Write("a.bin", first);
    const std::string b = dir.Write("b.bin", second);

    const BinaryRun to_file = RunBinary({"--report", "-", a, b}, "", dir.Path("stdout.txt"));
    EXPECT_EQ(to_file.exit_code, 1);
    EXPECT_EQ(to_file.error_output, "");
    EXPECT_EQ(TextOf(dir.Read("stdout.txt")), ReferenceReport(first, second, a, b));

    const BinaryRun full = RunBinary({"--report", "-", a, b}, "", "/dev/full");
    EXPECT_EQ(full.exit_code, 2);
    EXPECT_EQ(LineCount(full.error_output), 1u);
    EXPECT_EQ(full.error_output.rfind("Disk I/O error writing standard output", 0), 0u)
        << full.error_output;

    const BinaryRun onto_first = RunBinary({"--report", "-", a, b}, "", a, true);
    EXPECT_EQ(onto_first.exit_code, 2);
    EXPECT_EQ(onto_first.error_output, "Standard output is one of the compared files\n");
    EXPECT_EQ(dir.Read("a.bin"), first);

    // A closed standard output is not taken by a file opened meanwhile (the first to compare).
    const BinaryRun closed =
        RunBinary({"--report", "-", a, b}, "", "", false, {.close_output = true});
    EXPECT_EQ(closed.exit_code, 2);
    EXPECT_EQ(closed.error_output, "Disk I/O error on standard output: Bad file descriptor\n");
    EXPECT_EQ(dir.Read("a.bin"), first);

    // Appending to another file is fine.
    dir.Write("log.txt", "before\n");
    const BinaryRun appended = RunBinary({"--report", "-", a, a}, "", dir.Path("log.txt"), true);
    EXPECT_EQ(appended.exit_code, 0);
    EXPECT_EQ(TextOf(dir.Read("log.txt")),
              "before\nComparing a.bin and a.bin\r\nNo differences found\r\n");
}

// A report beyond the file size limit (ulimit -f) is a failed write, not the end of the program.
TEST(ReportMode, AReportBeyondTheFileSizeLimitIsADiskError) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(20000, 5);
    const std::string a = dir.Write("a.bin", first);
    const std::string b = dir.Write("b.bin", SeededBytes(20000, 6));
    const ChildSetup limited{.file_size_limit = 8192};

    const BinaryRun named = RunBinary({"--report", "out.txt", a, b}, dir.path, "", false, limited);
    EXPECT_EQ(named.exit_code, 2);
    EXPECT_EQ(named.error_output, "Disk I/O error writing out.txt: File too large\n");
    EXPECT_EQ(dir.Read("out.txt").size(), 8192u);

    const BinaryRun output =
        RunBinary({"--report", "-", a, b}, "", dir.Path("stdout.txt"), false, limited);
    EXPECT_EQ(output.exit_code, 2);
    EXPECT_EQ(output.error_output, "Disk I/O error writing standard output: File too large\n");
}

// The console of one in-process run: a clock that moves on at every look, and what went to
// standard error, with the clock's time of each write.
struct FakeConsole {
    bool terminal = true;
    bool output_terminal = false;
    int64_t step_ms = 70;
    int64_t now = 0;
    std::vector<std::pair<int64_t, std::string>> written;
    std::vector<bool> erasing;
    ReportConsole Table() {
        ReportConsole console;
        console.error_is_terminal = [this] { return terminal; };
        console.output_is_terminal = [this] { return output_terminal; };
        console.write_error = [this](std::string_view bytes) {
            written.emplace_back(now, std::string(bytes));
        };
        console.milliseconds = [this] { return now += step_ms; };
        console.erase_progress_on_signal = [this](bool on) { erasing.push_back(on); };
        return console;
    }
};

int RunInProcess(FakeConsole& console, const std::vector<std::string>& args,
                 const std::function<void(FileOps& ops)>& adjust_file_ops = {}) {
    auto state = std::make_unique<ProgramState>();
    state->args = args;
    if (adjust_file_ops) adjust_file_ops(state->files.ops);
    return RunReportMode(*state, console.Table());
}

// A file to compare that exists but is refused is told with its reason, in the very line that
// start-up ends with for the same names.
TEST(ReportMode, ARefusedFileToCompareIsToldWithItsReasonAsStartUpTellsIt) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(100));
    const std::string b = dir.Write("b.bin", CountingBytes(100, 1));
    const std::string locked = dir.Write("locked.bin", CountingBytes(100, 2));
    const std::string folder = dir.Path("adir");
    const std::string fifo = dir.Path("fifo");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The system refuses this one name, as it would a file the user may not read.
    const auto refuse_locked = [locked](FileOps& ops) {
        ops.open = [locked, open = ops.open](const char* path, FileAccess access,
                                             FileHandle* handle, FileFailure* failure) {
            if (locked != path) return open(path, access, handle, failure);
            *failure = FailureFromErrno(EACCES);
            return false;
        };
    };
    struct Case {
        const char* what;
        std::string first, second;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"a folder", folder, b, "File not found " + folder + " (a directory)\n"},
        {"a character device, second", a, "/dev/null",
         "File not found /dev/null (not a regular file)\n"},
        // No one writes to it: it reads as an empty file.
        {"a FIFO, second", a, fifo, "ERROR - " + fifo + " is a null file\n"},
        {"a name the system refuses", locked, b,
         "File not found " + locked + " (permission denied)\n"},
        {"a missing name", dir.Path("nope"), b, "File not found " + dir.Path("nope") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeConsole console;
        console.terminal = false;
        EXPECT_EQ(RunInProcess(console, {"zrv", "--report", dir.Path("out.txt"), c.first, c.second},
                               refuse_locked),
                  2);
        ASSERT_EQ(console.written.size(), 1u);
        EXPECT_EQ(console.written[0].second, c.line);

        HeadlessConfig config;
        config.args = {"zrv", c.first, c.second};
        config.adjust_file_ops = refuse_locked;
        const HeadlessResult start_up = RunHeadless(std::move(config));
        EXPECT_EQ(start_up.error_output, c.line);
    }
}

// A file that shrinks while the report is written ends the comparison there: exit 1, and the
// report's last line tells which file ended where, the same lines as F2 writes.
TEST(ReportMode, AFileThatShrinksDuringTheRun) {
    ScratchFolder dir;
    const Bytes base = SeededBytes(300000, 5);
    struct Case {
        const char* what;
        Bytes second;
        const char* closing;
    };
    const std::vector<Case> cases = {
        {"identical up to there", base, "No differences found\r\n"},
        {"a difference before it", Changed(base, {7, 200}),
         "00000007: %02X %02X\r\n\r\n1 differences found\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string a = dir.Write("a.bin", base);
        const std::string b = dir.Write("b.bin", c.second);
        // The second file loses all but its first 100 bytes at the comparison's first read.
        const auto shrink_at_first_block = [b](FileOps& ops) {
            auto shrunk = std::make_shared<bool>(false);
            ops.read = [b, shrunk, real_read = ops.read](FileHandle handle, void* buffer,
                                                         int64_t count, FileFailure* failure) {
                if (!*shrunk && count > kWindowSize) {
                    *shrunk = true;
                    if (::truncate(b.c_str(), 100) != 0) {
                        *failure = FailureFromErrno(errno);
                        return int64_t{-1};
                    }
                }
                return real_read(handle, buffer, count, failure);
            };
        };
        FakeConsole quiet;
        quiet.terminal = false;
        EXPECT_EQ(RunInProcess(quiet, {"zrv", "--report", dir.Path("out.txt"), a, b},
                               shrink_at_first_block),
                  1);
        EXPECT_TRUE(quiet.written.empty());
        char closing[100];
        std::snprintf(closing, sizeof closing, c.closing, base[7], c.second[7]);
        const std::string report = TextOf(dir.Read("out.txt"));
        EXPECT_EQ(report, "Comparing a.bin and b.bin\r\n" + std::string(closing) + "\r\nFile " + b +
                              " ended at 00000064\r\n");

        dir.Write("b.bin", c.second);
        HeadlessConfig config;
        config.args = {"zrv", a, b};
        config.keys = ReportKeysThenQuit(dir.Path("f2.txt"));
        config.adjust_file_ops = shrink_at_first_block;
        EXPECT_EQ(RunHeadless(std::move(config)).exit_code, 0);
        EXPECT_EQ(TextOf(dir.Read("f2.txt")), report);
    }
}

// An OUT the system refuses is told with the system's own text for the refusal.
TEST(ReportMode, ARefusedOutIsToldWithTheSystemsReason) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(100));
    const std::string b = dir.Write("b.bin", CountingBytes(100, 1));
    const std::string out = dir.Path("out.txt");
    struct Case {
        int error;
        const char* text;
    };
    for (const Case& c :
         {Case{EROFS, "Read-only file system"}, Case{EACCES, "Permission denied"},
          Case{EPERM, "Operation not permitted"}, Case{ENFILE, "Too many open files in system"},
          Case{ENOSPC, "No space left on device"}}) {
        const int error = c.error;
        const std::string text = c.text;
        SCOPED_TRACE(text);
        FakeConsole console;
        console.terminal = false;
        const int code = RunInProcess(console, {"zrv", "--report", out, a, b}, [&](FileOps& ops) {
            ops.open = [&, open = ops.open](const char* path, FileAccess access, FileHandle* handle,
                                            FileFailure* failure) {
                if (out == path) {
                    *failure = FailureFromErrno(error);
                    return false;
                }
                return open(path, access, handle, failure);
            };
        });
        EXPECT_EQ(code, 2);
        ASSERT_EQ(console.written.size(), 1u);
        EXPECT_EQ(console.written[0].second, "Unable to create file " + out + ": " + text + "\n");
    }
}

// After a second, "zrv: NN%" rewritten in place at most ten times a second with a growing
// percentage, erased at the end; nothing when standard error is no terminal.
TEST(ReportMode, TheProgressLineOnATerminal) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(24 << 20, 3);
    const std::string a = dir.Write("a.bin", first);
    const std::string b = dir.Write("b.bin", Changed(first, {5, 20 << 20}));
    const std::vector<std::string> args = {"zrv", "--report", dir.Path("out.txt"), a, b};

    FakeConsole terminal;
    EXPECT_EQ(RunInProcess(terminal, args), 1);
    ASSERT_GE(terminal.written.size(), 2u);
    EXPECT_EQ(terminal.written.back().second, kProgressLineErase);
    EXPECT_EQ(terminal.erasing, (std::vector<bool>{true, false}));
    int64_t last_time = 0;
    int last_percent = -1;
    for (size_t i = 0; i + 1 < terminal.written.size(); ++i) {
        const auto& [time, text] = terminal.written[i];
        SCOPED_TRACE(text);
        ASSERT_EQ(text.rfind("\rzrv: ", 0), 0u);
        ASSERT_EQ(text.back(), '%');
        const int percent = std::stoi(text.substr(6));
        EXPECT_GT(percent, last_percent);
        EXPECT_LE(percent, 100);
        EXPECT_GE(time, 1000 + terminal.step_ms);
        if (i > 0) {
            EXPECT_GE(time - last_time, 100);
        }
        last_time = time;
        last_percent = percent;
    }
    EXPECT_EQ(TextOf(dir.Read("out.txt")),
              ReferenceReport(first, Changed(first, {5, 20 << 20}), a, b));

    FakeConsole pipe;
    pipe.terminal = false;
    EXPECT_EQ(RunInProcess(pipe, args), 1);
    EXPECT_TRUE(pipe.written.empty());
    EXPECT_TRUE(pipe.erasing.empty());

    // Nor when the report goes to the terminal itself (here standard output is a file that
    // the console calls a terminal; the run closes it, the test's own comes back after).
    FakeConsole shown;
    shown.output_terminal = true;
    std::fflush(stdout);
    const int saved_output = ::dup(1);
    const int shown_output = ::open(dir.Path("shown.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(saved_output, 0);
    ASSERT_GE(shown_output, 0);
    ::dup2(shown_output, 1);
    ::close(shown_output);
    const int shown_code = RunInProcess(shown, {"zrv", "--report", "-", a, b});
    ::dup2(saved_output, 1);
    ::close(saved_output);
    EXPECT_EQ(shown_code, 1);
    EXPECT_TRUE(shown.written.empty());
    EXPECT_EQ(dir.Read("shown.txt"), dir.Read("out.txt"));

    // A comparison over within the second shows nothing either.
    FakeConsole quick;
    quick.step_ms = 1;
    EXPECT_EQ(RunInProcess(quick, args), 1);
    EXPECT_TRUE(quick.written.empty());
}

}  // namespace
