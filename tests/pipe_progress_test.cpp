// The line that tells how much of a pipe has been read into its copy.
#include "frame/pipe_progress.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/edits_mode.h"
#include "frame/report_mode.h"
#include "gtest/gtest.h"
#include "program_state.h"
#include "support/fed_pipe.h"
#include "support/fixture_files.h"

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;

// A console whose clock goes on by step_ms at every look.
struct ClockedConsole {
    bool terminal = true;
    int64_t step_ms = 70;
    int64_t now = 0;
    std::vector<std::string> written;
    std::vector<bool> erasing;
    ReportConsole Table() {
        ReportConsole console;
        console.error_is_terminal = [this] { return terminal; };
        console.output_is_terminal = [] { return false; };
        console.write_error = [this](std::string_view bytes) { written.emplace_back(bytes); };
        console.milliseconds = [this] { return now += step_ms; };
        console.erase_progress_on_signal = [this](bool on) { erasing.push_back(on); };
        return console;
    }
};

// The MiB count of a progress line, or -1 for anything else.
int64_t MibOf(const std::string& text) {
    const std::string head = "\rzrv: ";
    const std::string tail = " MiB read";
    if (text.rfind(head, 0) != 0 || text.size() <= head.size() + tail.size() ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        return -1;
    }
    return std::stoll(text.substr(head.size(), text.size() - head.size() - tail.size()));
}

}  // namespace

// Half a MiB at every piece, with 70 ms between looks at the clock: nothing for the first
// second, then the count at most every 100 ms and only when it changed, and the line erased
// when the copy ends, signals erasing it only while it stands.
TEST(PipeProgress, TheLineWaitsASecondThenCountsAndIsErased) {
    ClockedConsole clocked;
    const ReportConsole console = clocked.Table();
    PipeProgressLine line{console};
    FileLayer files;
    AttachPipeProgress(files, line);
    for (int piece = 1; piece <= 60; ++piece) files.pipe_progress(piece * kMiB / 2, false);
    files.pipe_progress(0, true);

    ASSERT_GE(clocked.written.size(), 3u);
    EXPECT_EQ(clocked.written.back(), kProgressLineErase);
    int64_t last = -1;
    for (size_t i = 0; i + 1 < clocked.written.size(); ++i) {
        const int64_t mib = MibOf(clocked.written[i]);
        EXPECT_GT(mib, last) << clocked.written[i];
        last = mib;
    }
    // Shown from the first look a second after the start (the 16th piece, 8 MiB), to the end.
    EXPECT_EQ(MibOf(clocked.written.front()), 8);
    EXPECT_EQ(last, 30);
    EXPECT_EQ(clocked.erasing, std::vector<bool>({true, false}));
    // Blanks enough to cover the longest count.
    EXPECT_GE(kProgressLineErase.size() - 2, std::string("zrv: 99999999 MiB read").size());
}

// On a standard error that is no terminal, and for a copy done within the second, nothing.
TEST(PipeProgress, NothingWhenNoTerminalOrQuick) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        ClockedConsole clocked;
        clocked.terminal = terminal;
        const ReportConsole console = clocked.Table();
        PipeProgressLine line{console};
        FileLayer files;
        AttachPipeProgress(files, line);
        const int pieces = terminal ? 10 : 60;  // 10 pieces: 700 ms
        for (int piece = 1; piece <= pieces; ++piece) files.pipe_progress(piece * kMiB, false);
        files.pipe_progress(0, true);
        EXPECT_TRUE(clocked.written.empty());
        EXPECT_TRUE(clocked.erasing.empty());
    }
}

// The edits mode (which needs the pipe's bytes at random, so copies it) tells the copy of its
// pipe on its console, erased before the mode's trouble or output; the copy the file layer makes
// reports every piece it read.
TEST(PipeProgress, TheEditsModeShowsItWhileItCopiesAPipe) {
    ScratchFolder dir;
    const std::string b = dir.Write("b.bin", CountingBytes(1000));
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const std::vector<uint8_t> bytes = CountingBytes(1000, 3);
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), 1000);
    ::close(ends[1]);
    ClockedConsole clocked;
    auto state = std::make_unique<ProgramState>();
    state->args = {"zrv", "--edits", "/dev/fd/" + std::to_string(ends[0]), b};
    // The edits go to a file of the test's in place of its standard output.
    const int edits = ::open(dir.Path("edits.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(edits, 0);
    state->files.ops.standard_output = [edits] { return FileHandle{edits}; };
    // Pretends a long pipe: the progress is told for 40 MiB before the real copy runs.
    state->files.ops.copy_to_unnamed = [real = state->files.ops.copy_to_unnamed](
                                           FileHandle source,
                                           const std::function<void(int64_t)>& progress,
                                           FileHandle* copy, FileFailure* failure) {
        for (int64_t mib = 1; mib <= 40; ++mib) progress(mib * kMiB);
        return real(source, progress, copy, failure);
    };
    EXPECT_EQ(RunEditsMode(*state, clocked.Table()), 1);
    ::close(ends[0]);
    ASSERT_FALSE(clocked.written.empty());
    EXPECT_GT(MibOf(clocked.written.front()), 0);
    // The pipe's line is erased before anything else is said.
    size_t erase_at = 0;
    while (erase_at < clocked.written.size() && clocked.written[erase_at] != kProgressLineErase) {
        ++erase_at;
    }
    ASSERT_LT(erase_at, clocked.written.size());
    for (size_t i = 0; i < erase_at; ++i) EXPECT_GE(MibOf(clocked.written[i]), 0) << i;
    EXPECT_EQ(clocked.erasing.front(), true);
    EXPECT_EQ(clocked.erasing.at(1), false);
}

// The report mode reads its pipe in step with the other file, without a copy, and the length to
// compare is known only at the pipe's end: its line tells the MiB compared so far, rising, and
// is erased before the mode ends; no share of an unknown whole is shown.
TEST(PipeProgress, TheReportModeTellsTheBytesComparedOfAPipe) {
    ScratchFolder dir;
    const std::vector<uint8_t> bytes = SeededBytes(16 * kMiB, 9);
    const std::string b = dir.Write("b.bin", bytes);
    const FedPipe pipe(bytes);
    ClockedConsole clocked;
    clocked.step_ms = 200;
    auto state = std::make_unique<ProgramState>();
    state->args = {"zrv", "--report", dir.Path("out.txt"), pipe.name, b};
    int copies = 0;
    state->files.ops.copy_to_unnamed = [&copies](FileHandle, const std::function<void(int64_t)>&,
                                                 FileHandle*, FileFailure*) {
        ++copies;
        return false;
    };
    EXPECT_EQ(RunReportMode(*state, clocked.Table()), 0);
    EXPECT_EQ(copies, 0);
    ASSERT_GE(clocked.written.size(), 3u);
    EXPECT_EQ(clocked.written.back(), kProgressLineErase);
    int64_t last = -1;
    for (size_t i = 0; i + 1 < clocked.written.size(); ++i) {
        const int64_t mib = MibOf(clocked.written[i]);
        EXPECT_GT(mib, last) << clocked.written[i];
        last = mib;
    }
    EXPECT_GE(last, 8);
    EXPECT_EQ(clocked.erasing, std::vector<bool>({true, false}));
}
