// The compare report over files with holes, by F2 and by the report mode: the holes both files
// share are not read, a hole against data is compared as zeros, and the report is the one that
// reading every byte gives.
//
// The holes are reported by a stand-in for the file system (support/hole_report.h) over
// ordinary files that hold zeros where it says "hole", so the bytes read can be counted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/main_loop.h"
#include "frame/report_mode.h"
#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/hole_report.h"
#include "support/report_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kMiB = 1048576;
constexpr int64_t kSize = 16 * kMiB;

// A file of kSize bytes holding `seed`'s bytes in its data ranges and zeros elsewhere.
Bytes SparseBytes(const Extents& data, unsigned seed) {
    const Bytes fill = SeededBytes(static_cast<size_t>(kSize), seed);
    Bytes bytes(static_cast<size_t>(kSize), 0);
    for (const auto& [begin, end] : data) {
        std::copy(fill.begin() + begin, fill.begin() + end, bytes.begin() + begin);
    }
    return bytes;
}

// A report mode run in this process with the stand-in's file calls and a standard error that
// is no terminal; gives the exit code.
int ReportModeRun(const std::vector<std::string>& args, const std::shared_ptr<HoleReport>& holes) {
    auto state = std::make_unique<ProgramState>();
    state->args = args;
    ReportHoles(state->files.ops, holes);
    ReportConsole console;
    console.error_is_terminal = [] { return false; };
    console.output_is_terminal = [] { return false; };
    console.write_error = [](std::string_view) {};
    int64_t now = 0;
    console.milliseconds = [&now] { return now += 10; };
    console.erase_progress_on_signal = [](bool) {};
    return RunReportMode(*state, console);
}

TEST(ReportHoles, SharedHolesAreNotReadAndTheReportIsTheSame) {
    // Both files hold data at their start and near their end, with a few bytes changed there;
    // the lower one also holds data in the middle, against a hole of the upper one.
    const Extents upper_data = {{0, 4096}, {12 * kMiB, 12 * kMiB + 4096}};
    const Extents lower_data = {
        {0, 4096}, {6 * kMiB, 6 * kMiB + 100}, {12 * kMiB, 12 * kMiB + 4096}};
    const Bytes upper = SparseBytes(upper_data, 21);
    Bytes lower = SparseBytes(lower_data, 21);
    for (const int64_t at : {int64_t{5}, int64_t{4095}, 12 * kMiB + 1000}) {
        lower[static_cast<size_t>(at)] ^= 0x3C;
    }
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    const std::string want = ReferenceReport(upper, lower, a, b);
    ASSERT_NE(want.find("00600000: 00 "), std::string::npos) << "the hole against data differs";

    // Reading the holes would read all 16 MiB of each file; the data and the blocks that start
    // in it are a few MiB.
    const int64_t most = 4 * kMiB;
    for (const bool reports : {true, false}) {
        SCOPED_TRACE(reports ? "holes reported" : "no holes reported");
        const auto holes = std::make_shared<HoleReport>();
        holes->reports_holes = reports;
        holes->data[InodeOfName(a)] = upper_data;
        holes->data[InodeOfName(b)] = lower_data;

        HeadlessConfig config;
        config.args = {"zrv", a, b};
        config.keys = ReportKeysThenQuit(dir.Path("f2.txt"));
        config.adjust_file_ops = [holes](FileOps& ops) { ReportHoles(ops, holes); };
        EXPECT_EQ(RunHeadless(std::move(config)).exit_code, 0);
        EXPECT_EQ(TextOf(dir.Read("f2.txt")), want);
        for (const std::string& name : {a, b}) {
            const int64_t read = holes->bytes_read[InodeOfName(name)];
            if (reports) {
                EXPECT_LT(read, most) << name;
            } else {
                EXPECT_GE(read, kSize) << name;
            }
        }

        holes->bytes_read.clear();
        EXPECT_EQ(ReportModeRun({"zrv", "--report", dir.Path("cli.txt"), a, b}, holes), 1);
        EXPECT_EQ(TextOf(dir.Read("cli.txt")), want);
        for (const std::string& name : {a, b}) {
            const int64_t read = holes->bytes_read[InodeOfName(name)];
            if (reports) {
                EXPECT_LT(read, most) << name;
            } else {
                EXPECT_EQ(read, kSize) << name;
            }
        }
    }
}

// Identical files that are one hole after their first bytes: exit 0 and "No differences found",
// with only those bytes read; a file that ends inside the shared hole ends the report there.
TEST(ReportHoles, IdenticalSparseFilesAndOneThatEndsInTheHole) {
    const Extents data = {{0, 4096}};
    const Bytes bytes = SparseBytes(data, 22);
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", bytes);
    const std::string b = dir.Write("b.bin", bytes);
    const auto holes = std::make_shared<HoleReport>();
    holes->data[InodeOfName(a)] = data;
    holes->data[InodeOfName(b)] = data;
    EXPECT_EQ(ReportModeRun({"zrv", "--report", dir.Path("out.txt"), a, b}, holes), 0);
    EXPECT_EQ(TextOf(dir.Read("out.txt")), "Comparing a.bin and b.bin\r\nNo differences found\r\n");
    EXPECT_LT(holes->bytes_read[InodeOfName(a)], 2 * kMiB);
    EXPECT_LT(holes->bytes_read[InodeOfName(b)], 2 * kMiB);

    // The second file cut to 10 MiB after start-up, before F2.
    HeadlessConfig config;
    config.args = {"zrv", a, b};
    config.adjust_file_ops = [holes](FileOps& ops) { ReportHoles(ops, holes); };
    auto session = StartHeadlessSession(std::move(config));
    ASSERT_FALSE(session->ended);
    ASSERT_EQ(::truncate(b.c_str(), 10 * kMiB), 0);
    holes->bytes_read.clear();
    EXPECT_EQ(session->RunSteps(ReportKeysThenQuit(dir.Path("f2.txt")),
                                [](ProgramState& state) { MainLoop(state); }),
              0);
    EXPECT_EQ(TextOf(dir.Read("f2.txt")),
              "Comparing a.bin and b.bin\r\nNo differences found\r\n\r\nFile " + b +
                  " ended at 00A00000\r\n");
    EXPECT_LT(holes->bytes_read[InodeOfName(a)], 2 * kMiB);
}

}  // namespace
