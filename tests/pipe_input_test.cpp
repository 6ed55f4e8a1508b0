// A FIFO or pipe named as a file to compare: read once into an unnamed copy, shown from there
// read-only, and every command that opens a shown file again reads the copy.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "frame/headless_driver.h"
#include "gtest/gtest.h"
#include "host/posix_file_ops.h"
#include "program_state.h"
#include "support/fed_pipe.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/run_binary.h"
#include "support/screen_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

// TMPDIR set for the life of the record, and put back as it was afterwards.
struct TemporaryFolderSet {
    explicit TemporaryFolderSet(const std::string& folder) {
        const char* old = std::getenv("TMPDIR");
        had = old != nullptr;
        if (had) saved = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderSet() {
        if (had) {
            ::setenv("TMPDIR", saved.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    bool had = false;
    std::string saved;
};

size_t EntriesIn(const std::string& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                             std::filesystem::directory_iterator()));
}

// The screen's rows without the title rows, which show the upper file's full name, and with
// the bare name that boxes show ("Search NAME for") put as "@" and runs of blanks as one (the
// box pads the name): a file and a pipe differ there by design.
std::vector<std::string> RowsBesideNames(const TextScreen& screen, const std::string& full_name,
                                         const std::string& bare_name) {
    std::vector<std::string> rows;
    for (int row = 0; row < screen.rows; ++row) {
        std::string text = RowText(screen, row);
        if (text.find(full_name) != std::string::npos) continue;
        const std::string boxed = " " + bare_name + " ";
        for (size_t at; (at = text.find(boxed)) != std::string::npos;) {
            text.replace(at, boxed.size(), " @ ");
        }
        for (size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
        rows.push_back(text);
    }
    return rows;
}

// "" when the rows are the same, else the first pair that differs.
std::string FirstDifference(const std::vector<std::string>& x, const std::vector<std::string>& y) {
    if (x.size() != y.size()) return "row counts differ";
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) return "\n" + x[i] + "\n" + y[i];
    }
    return "";
}

std::string TextOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WithoutFirstLine(const std::string& text) {
    const size_t end = text.find('\n');
    return end == std::string::npos ? "" : text.substr(end + 1);
}

HeadlessResult RunArgs(std::vector<std::string> args, const std::string& script) {
    HeadlessConfig config;
    config.args = std::move(args);
    config.keys = ScriptSteps(script);
    return RunHeadless(std::move(config));
}

}  // namespace

// Each script runs on a regular file in the upper pane and again on the same bytes through a
// pipe: every screen the keys lead to is the same but for the title, and so is the report. The
// upper file is longer than a window, so the copy is read at more than one place, and the
// search and "+" run past the window through a handle of their own.
TEST(PipeInput, APipedPaneAnswersEveryCommandAsItsFileWould) {
    ScratchFolder dir;
    Bytes upper = SeededBytes(200000, 5);
    // Bytes that the search finds in the upper file only, far from its start.
    const Bytes marker = {0xDE, 0xAD, 0xBE, 0xEF, 0x51};
    std::copy(marker.begin(), marker.end(), upper.begin() + 41000);
    // The lower file: seven bytes more at 20000 and seven fewer at 30000, so that the bytes
    // between are shifted and F6 has something to realign; and three bytes changed, the last
    // far beyond the window that the pane reads at 32000.
    const Bytes inserted = {1, 2, 3, 4, 5, 6, 7};
    Bytes lower(upper.size());  // as many bytes more as fewer
    auto next = std::copy(upper.begin(), upper.begin() + 20000, lower.begin());
    next = std::copy(inserted.begin(), inserted.end(), next);
    next = std::copy(upper.begin() + 20000, upper.begin() + 30000, next);
    std::copy(upper.begin() + 30007, upper.end(), next);
    lower[100] ^= 0xFF;
    lower[5000] ^= 0xFF;
    lower[41003] ^= 0xFF;  // the marker exists in the upper file only
    lower[150000] ^= 0xFF;
    const std::string a = dir.Write("a.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    struct Case {
        const char* what;
        std::string script;
        bool screen_changes;  // else the screen is as it was, and the report tells
    };
    const std::vector<Case> cases = {
        {"F7", "@start F7 =DEADBEEF51 Enter @done F10", true},
        {"+ and -", "@start + @first PgDn*200 + @done - @back F10", true},
        {"F8", "@start F8 @done Right*3 @moved Esc @closed F10", true},
        {"F6", "@start PgDn*150 F6 @done Enter F10", true},
        {"F2", "@start F2 =" + dir.Path("report.txt") + " Enter @done F10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessResult file_run = RunArgs({"zrv", a, b}, c.script);
        ASSERT_EQ(file_run.exit_code, 0);
        const std::string file_report = TextOfFile(dir.Path("report.txt"));
        std::filesystem::remove(dir.Path("report.txt"));
        // The keys do something the screen shows, or write a report.
        if (c.screen_changes) {
            EXPECT_NE(file_run.screen_at("done"), file_run.screen_at("start"));
        } else {
            EXPECT_NE(file_report.find("differences found"), std::string::npos) << file_report;
        }

        const FedPipe pipe(upper);
        const HeadlessResult pipe_run = RunArgs({"zrv", pipe.name, b}, c.script);
        EXPECT_EQ(pipe_run.exit_code, 0);
        EXPECT_TRUE(pipe_run.state->view.file[kUpperPane].file.is_pipe_copy);
        EXPECT_EQ(pipe_run.at_wait.size(), file_run.at_wait.size());
        if (pipe_run.exit_code != 0 || pipe_run.at_wait.size() != file_run.at_wait.size()) {
            continue;
        }
        for (size_t i = 0; i < file_run.at_wait.size(); ++i) {
            EXPECT_EQ(
                FirstDifference(RowsBesideNames(pipe_run.at_wait[i], pipe.name,
                                                pipe_run.state->view.file[kUpperPane].BareName),
                                RowsBesideNames(file_run.at_wait[i], a, "a.bin")),
                "")
                << "at wait " << i;
        }
        const std::string pipe_report = TextOfFile(dir.Path("report.txt"));
        std::filesystem::remove(dir.Path("report.txt"));
        EXPECT_EQ(WithoutFirstLine(pipe_report), WithoutFirstLine(file_report));
    }
}

// The title is the name as given; the copy has no name anywhere: TMPDIR stays empty while the
// pipe is shown and after the program ended.
TEST(PipeInput, TheCopyHasNoNameAndTheTitleIsTheNameGiven) {
    ScratchFolder dir;
    ScratchFolder temporary;
    const TemporaryFolderSet set(temporary.path);
    const std::string b = dir.Write("b.bin", CountingBytes(3000));
    const FedPipe pipe(CountingBytes(3000, 1));
    HeadlessConfig config;
    config.args = {"zrv", pipe.name, b};
    auto session = StartHeadlessSession(std::move(config));
    ASSERT_FALSE(session->ended);
    EXPECT_EQ(EntriesIn(temporary.path), 0u);
    EXPECT_TRUE(ScreenShows(session->state().screen, pipe.name));
    EXPECT_EQ(session->state().view.file[kUpperPane].FileSize, 3000);
    ASSERT_TRUE(session->Press(key::Down));
    EXPECT_FALSE(session->Press(key::F10));
    EXPECT_EQ(EntriesIn(temporary.path), 0u);
}

// F4 and Shift-F4 on a pipe's pane show "Disk I/O error" and change no byte; the other pane,
// a regular file, still takes writes; Shift-F10 then ends the program as usual.
TEST(PipeInput, APipedPaneTakesNoWrites) {
    ScratchFolder dir;
    const std::string b = dir.Write("b.bin", "xbcdeg");
    const FedPipe pipe(Bytes{'a', 'b', 'c', 'd', 'e', 'f'});
    const std::string script =
        "@start F4 @edit 7 8 Enter @after_edit Enter @shown S-F4 @match Enter @after_match "
        "Tab S-F4 S-F10";
    const HeadlessResult run = RunArgs({"zrv", pipe.name, b}, script);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.keys_used, ScriptSteps(script).size());
    EXPECT_TRUE(ScreenShows(run.screen_at("after_edit"), "Disk I/O error"));
    EXPECT_TRUE(ScreenShows(run.screen_at("match"), "Disk I/O error"));
    EXPECT_EQ(run.screen_at("after_match"), run.screen_at("shown"));
    // The pane still shows the pipe's bytes; the lower file took the upper byte.
    const TextScreen& start = run.screen_at("start");
    EXPECT_EQ(RowText(run.screen_at("after_match"), 2), RowText(start, 2));
    EXPECT_EQ(dir.Read("b.bin"), Bytes({'a', 'b', 'c', 'd', 'e', 'g'}));
}

// The load command refuses a pipe as it refuses any file that is no regular file.
TEST(PipeInput, F9RefusesAPipe) {
    ScratchFolder dir;
    const FilePair pair = WriteOneByteApart(dir, 300, 7);
    const FedPipe pipe(CountingBytes(300));
    HeadlessConfig config;
    config.args = {"zrv", pair.a, pair.b};
    config.keys = ScriptWords({"F9", "=" + pipe.name, "Enter", "@refused", "Enter", "F10"});
    const HeadlessResult run = RunHeadless(std::move(config));
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_TRUE(ScreenShows(run.screen_at("refused"), "Unable to open file"));
    EXPECT_FALSE(run.state->view.file[kUpperPane].file.is_pipe_copy);
}

// A FIFO whose writer opened it but is slow to write is waited for, to its end.
TEST(PipeInput, AFifoWithASlowWriterIsReadToItsEnd) {
    ScratchFolder dir;
    const std::string fifo = dir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading and writing, the FIFO has a writer before the program opens it and
    // does not wait for a reader.
    const int writer_end = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer_end, 0);
    const Bytes first = CountingBytes(1000);
    const Bytes second = CountingBytes(2000, 9);
    std::thread writer([&] {
        EXPECT_EQ(::write(writer_end, first.data(), first.size()),
                  static_cast<ssize_t>(first.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(::write(writer_end, second.data(), second.size()),
                  static_cast<ssize_t>(second.size()));
        ::close(writer_end);
    });
    // The program's own read end and the writer's are one descriptor here: the pipe ends when
    // the writer closes it.
    const std::string b = dir.Write("b.bin", CountingBytes(3000));
    const HeadlessResult run = RunArgs({"zrv", fifo, b}, "End F10");
    writer.join();
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.state->view.file[kUpperPane].FileSize, 3000);
}

// A copy that meets a full disk ends with one line and the code of a refused open: 2 for the
// first name, 3 for the second; nothing is left in the folder. The full disk is a small tmpfs
// where the system lets the test mount one.
TEST(PipeInput, AFullTemporaryFolderEndsWithOneLine) {
    ScratchFolder dir;
    ScratchFolder full;
    if (::mount("tmpfs", full.path.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
    }
    const std::string b = dir.Write("b.bin", CountingBytes(3000));
    {
        const TemporaryFolderSet set(full.path);
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "first" : "second");
            const FedPipe pipe(Bytes(1 << 20, 0x5A));
            const HeadlessResult run = first ? RunArgs({"zrv", pipe.name, b}, "F10")
                                             : RunArgs({"zrv", b, pipe.name}, "F10");
            EXPECT_EQ(run.exit_code, first ? 2 : 3);
            EXPECT_EQ(run.error_output, "Unable to read " + pipe.name +
                                            " into a temporary file (no space left on device)\n");
            EXPECT_EQ(EntriesIn(full.path), 0u);
        }
    }
    ASSERT_EQ(::umount(full.path.c_str()), 0) << std::strerror(errno);
}

// Without a mount: the copy's failure as the system reports it, told the same way.
TEST(PipeInput, AFailedCopyIsToldWithTheSystemsReason) {
    ScratchFolder dir;
    const std::string b = dir.Write("b.bin", CountingBytes(3000));
    const FedPipe pipe(CountingBytes(100));
    HeadlessConfig config;
    config.args = {"zrv", b, pipe.name};
    config.adjust_file_ops = [](FileOps& ops) {
        ops.copy_to_unnamed = [](FileHandle, const std::function<void(int64_t)>&, FileHandle*,
                                 FileFailure* failure) {
            *failure = FailureFromErrno(ENOSPC);
            return false;
        };
    };
    const HeadlessResult run = RunHeadless(std::move(config));
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.error_output,
              "Unable to read " + pipe.name + " into a temporary file (no space left on device)\n");
}

// /dev/stdin as a pipe: the report and the edits read it as they read a file; a browsing start
// reads it whole too, then finds no terminal on standard output and says so.
TEST(PipeInput, StandardInputAsAPipeIsReadLikeAFile) {
    ScratchFolder dir;
    const Bytes upper = SeededBytes(100000, 8);
    Bytes lower = upper;
    lower[70000] ^= 0x20;
    const std::string a = dir.Write("a.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    for (const char* mode : {"--report", "--edits"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> with_file = {mode, a, b};
        std::vector<std::string> with_pipe = {mode, "/dev/stdin", b};
        if (std::string(mode) == "--report") {
            with_file.insert(with_file.begin() + 1, "-");
            with_pipe.insert(with_pipe.begin() + 1, "-");
        }
        const BinaryRun from_file = RunBinary(with_file);
        const FedPipe pipe(upper);
        ChildSetup setup;
        setup.input_fd = pipe.read_end;
        const BinaryRun from_pipe = RunBinary(with_pipe, "", "", false, setup);
        EXPECT_EQ(from_pipe.exit_code, from_file.exit_code) << from_pipe.error_output;
        EXPECT_EQ(from_pipe.error_output, "");
        EXPECT_FALSE(from_file.output.empty());
        EXPECT_EQ(WithoutFirstLine(from_pipe.output), WithoutFirstLine(from_file.output));
    }
    const FedPipe pipe(upper);
    ChildSetup setup;
    setup.input_fd = pipe.read_end;
    const BinaryRun browsing = RunBinary({"/dev/stdin", b}, "", "", false, setup);
    EXPECT_EQ(browsing.exit_code, 1);
    EXPECT_EQ(browsing.error_output, "zrv: standard input and output must be a terminal\n");
}

// The file layer's side: ReadCopyingPipe gives a record that reads the copy, measures as a file
// and takes no writes; a second open of it has a position of its own; mode Read refuses a pipe.
TEST(PipeInput, TheLayersCopyReadsLikeAFileAndTakesNoWrites) {
    const Bytes bytes = SeededBytes(5000, 12);
    FileLayer layer;
    {
        const FedPipe pipe(bytes);
        DiskFile refused;
        EXPECT_EQ(OpenFile(layer, pipe.name, refused, OpenMode::Read), kNotRegularFile);
        EXPECT_EQ(layer.LastRefusal.kind, OpenRefusalKind::NotRegularFile);
    }
    const FedPipe pipe(bytes);
    DiskFile copy;
    ASSERT_EQ(OpenFile(layer, pipe.name, copy, OpenMode::ReadCopyingPipe), 0);
    EXPECT_TRUE(copy.is_pipe_copy);
    EXPECT_FALSE(copy.is_block_device);
    EXPECT_EQ(FileLength(layer, copy), 5000);
    EXPECT_FALSE(OpenForWriting(layer, copy));
    EXPECT_EQ(FetchIoResult(layer), kIoNotWritable);
    EXPECT_FALSE(WriteByteAt(layer, copy, 0, 0x41));
    EXPECT_NE(FetchIoResult(layer), 0);

    DiskFile second;
    ASSERT_EQ(ReopenOpenFile(layer, copy, second), 0);
    EXPECT_TRUE(second.is_pipe_copy);
    EXPECT_TRUE(SameOpenFile(layer, copy, second));
    SeekFile(layer, copy, 100);
    Bytes read(10);
    ASSERT_EQ(ReadBlock(layer, second, read.data(), 10), 10);
    EXPECT_EQ(read, Bytes(bytes.begin(), bytes.begin() + 10));
    ASSERT_EQ(ReadBlock(layer, copy, read.data(), 10), 10);
    EXPECT_EQ(read, Bytes(bytes.begin() + 100, bytes.begin() + 110));
    EXPECT_EQ(FetchIoResult(layer), 0);
    CloseFile(layer, second);
    CloseFile(layer, copy);
    EXPECT_EQ(FetchIoResult(layer), 0);
}
