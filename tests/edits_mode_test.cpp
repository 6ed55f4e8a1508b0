// The edits mode, `zrv --edits FILE1 FILE2`: the real binary's output, exit codes and refusals;
// the oracle over its output (applying the printed edits with FILE2's bytes to FILE1 gives
// FILE2); and in-process the record limit and the progress line on a terminal.
#include "frame/edits_mode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "program_state.h"
#include "support/alignment_oracle.h"
#include "support/fixture_files.h"
#include "support/run_binary.h"

namespace {

// Checks the edits listing in two ways: the real binary is run on files made in a scratch folder,
// and the mode's function is called in the test process with a replaced console and file table.
// Whole outputs are compared where they are short. Longer ones go through ParseEdits, which turns
// the lines back into edits and checks the totals line, so that the edits can be applied to the
// first file or counted. The in-process runs exist for what a plain run of the binary does not
// offer: a small record limit, a made-up clock and a standard error that claims to be a terminal.
constexpr int64_t kGiB = int64_t{1} << 30;

// The edits of the output's lines, each line checked for its form (kind by lengths), and the
// last line, which must tell the totals of those edits.
std::vector<AlignmentEdit> ParseEdits(const std::string& output) {
    std::vector<AlignmentEdit> edits;
    std::istringstream lines(output);
    std::string line;
    int64_t only_a = 0;
    int64_t only_b = 0;
    int64_t changed = 0;
    while (std::getline(lines, line)) {
        // Nothing after the line just read means it is the last one, so it is compared with the
        // totals gathered so far and not parsed as an edit. For equal files it is the only line
        // and every total is 0.
        if (lines.peek() == EOF) {
            const std::string totals =
                std::to_string(edits.size()) + " edits: " + std::to_string(only_a) +
                " bytes only in the first file, " + std::to_string(only_b) +
                " only in the second, " + std::to_string(changed) + " changed";
            EXPECT_EQ(line, totals);
            break;
        }
        std::istringstream words(line);
        std::string first, second, kind;
        AlignmentEdit e;
        // The offsets are read as words because they are hexadecimal without a prefix; the two
        // lengths are decimal and go straight into numbers.
        words >> first >> second >> kind >> e.length_a >> e.length_b;
        // Eight digits are the least, filled up with zeros, and not the most: an offset past 4 GiB
        // has nine.
        EXPECT_GE(first.size(), 8u) << line;
        EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
        e.offset_a = std::stoll(first, nullptr, 16);
        e.offset_b = std::stoll(second, nullptr, 16);
        // The lengths alone decide the kind, so a printed word that disagrees with its own lengths
        // fails here.
        const char* expected = e.length_a == 0   ? "inserted"
                               : e.length_b == 0 ? "deleted"
                                                 : "changed";
        EXPECT_EQ(kind, expected) << line;
        // The part both sides have counts as changed, the surplus as bytes of one file only.
        // Lengths 3 and 10 give 3 changed and 7 only in the second file.
        const int64_t columns = std::min(e.length_a, e.length_b);
        changed += columns;
        only_a += e.length_a - columns;
        only_b += e.length_b - columns;
        edits.push_back(e);
    }
    // std::getline drops the line end, so the loop cannot tell whether the last line had one; this
    // looks at the raw output.
    EXPECT_EQ(output.back(), '\n');
    return edits;
}

TEST(EditsMode, OutputAndExitCodes) {
    ScratchFolder dir;
    const Bytes base = SeededBytes(100000, 1);
    struct Case {
        const char* what;
        std::vector<KnownEdit> edits;
        int exit_code;
        std::string output;
    };
    // Each known edit is an offset in the first file, the bytes taken out and the bytes put in.
    // The printed second offset includes the edits before it: after 5 inserted bytes, 0x3000 in
    // the first file is 0x3005 in the second. Offset 100000 is the length of the base, so the last
    // case adds after its final byte.
    const std::vector<Case> cases = {
        {"equal",
         {},
         0,
         "0 edits: 0 bytes only in the first file, 0 only in the second, 0 changed\n"},
        {"an insertion and a deletion",
         {{0x1000, 0, 5}, {0x3000, 7, 0}},
         1,
         "00001000 00001000 inserted 0 5\n"
         "00003000 00003005 deleted 7 0\n"
         "2 edits: 7 bytes only in the first file, 5 only in the second, 0 changed\n"},
        {"a longer replacement",
         {{50000, 3, 10}},
         1,
         "0000C350 0000C350 changed 3 10\n"
         "1 edits: 0 bytes only in the first file, 7 only in the second, 3 changed\n"},
        {"bytes added at the end",
         {{100000, 0, 16}},
         1,
         "000186A0 000186A0 inserted 0 16\n"
         "1 edits: 0 bytes only in the first file, 16 only in the second, 0 changed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes changed = ApplyKnownEdits(base, c.edits, 2);
        const std::string a = dir.Write("a.bin", base);
        const std::string b = dir.Write("b.bin", changed);
        const BinaryRun run = RunBinary({"--edits", a, b});
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.error_output, "");
        EXPECT_EQ(run.output, c.output);
    }
}

// The oracle on the printed edits: many edits of every kind, and files that share nothing.
TEST(EditsMode, ThePrintedEditsMakeTheSecondFileOfTheFirst) {
    ScratchFolder dir;
    const Bytes base = SeededBytes(1 << 20, 3);
    std::vector<KnownEdit> edits;
    // By k modulo 3 the edits are deletions, insertions and replacements. They start 25000 bytes
    // apart and take out at most 1900 bytes, so none reaches the next, and the last starts at
    // 975100, inside the 1048576 bytes. For k = 0 both lengths are 0 and nothing changes.
    for (size_t k = 0; k < 40; ++k)
        edits.push_back({k * 25000 + 100, k % 3 == 1 ? 0 : k * 50, k % 3 == 0 ? 0 : k * 70 + 1});
    const std::vector<std::pair<Bytes, Bytes>> pairs = {
        {base, ApplyKnownEdits(base, edits, 4)},
        {SeededBytes(5000, 5), SeededBytes(7000, 6)},
    };
    for (const auto& [first, second] : pairs) {
        const std::string a = dir.Write("a.bin", first);
        const std::string b = dir.Write("b.bin", second);
        const BinaryRun run = RunBinary({"--edits", a, b});
        EXPECT_EQ(run.exit_code, 1);
        const std::vector<AlignmentEdit> printed = ParseEdits(run.output);
        EXPECT_EQ(ApplyAlignmentEdits(first, second, printed), second);
        // Between edits the files are equal, and each edit's two offsets agree with the
        // lengths of the edits before it.
        int64_t drift = 0;
        // Where the edit before ended in the first file; adding the drift gives the same place in
        // the second.
        int64_t end_a = 0;
        for (const AlignmentEdit& e : printed) {
            // The drift is the sum of inserted minus deleted bytes so far, taken before this
            // edit's own lengths are added.
            EXPECT_EQ(e.offset_b - e.offset_a, drift);
            EXPECT_TRUE(std::equal(first.begin() + end_a, first.begin() + e.offset_a,
                                   second.begin() + end_a + drift));
            drift += e.length_b - e.length_a;
            end_a = e.offset_a + e.length_a;
        }
    }
}

// Offsets beyond 4 GiB take more than 8 digits; the shared holes of the sparse files are
// not read (the run would take long otherwise).
TEST(EditsMode, OffsetsBeyondFourGibibytes) {
    ScratchFolder dir;
    // The offset is 0x100012345, nine digits; cut to 32 bits it would print as 00012345.
    const int64_t at = 4 * kGiB + 0x12345;
    const std::string a = dir.Sparse("a.bin", 5 * kGiB, {{at, 1}});
    const std::string b = dir.Sparse("b.bin", 5 * kGiB, {{at, 2}});
    const BinaryRun run = RunBinary({"--edits", a, b});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output,
              "100012345 100012345 changed 1 1\n"
              "1 edits: 0 bytes only in the first file, 0 only in the second, 1 changed\n");
}

TEST(EditsMode, RefusalsAsTheReportMode) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", SeededBytes(1000, 1));
    const std::string empty = dir.Write("empty.bin", Bytes{});
    const std::string usage = "Gemelon\nUsage: ZRV --edits <File1> <File2>\n";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // One name, three names and an empty name all end in the usage text; a missing and an empty
    // file get a message with the file's path.
    const std::vector<Case> cases = {
        {{"--edits", a}, usage},
        {{"--edits", a, a, a}, usage},
        {{"--edits", "", a}, usage},
        {{"--edits", dir.Path("missing.bin"), a},
         "File not found " + dir.Path("missing.bin") + "\n"},
        {{"--edits", a, empty}, "ERROR - " + empty + " is a null file\n"},
    };
    for (const Case& c : cases) {
        const BinaryRun run = RunBinary(c.args);
        // Status 2 keeps a refusal apart from 1, which means that the files differ.
        EXPECT_EQ(run.exit_code, 2) << c.error;
        EXPECT_EQ(run.error_output, c.error);
        EXPECT_EQ(run.output, "");
    }
    // Here standard output is the compared file itself, so printing the edits would change what is
    // being compared.
    const BinaryRun into_compared = RunBinary({"--edits", a, a}, "", a, true);
    EXPECT_EQ(into_compared.exit_code, 2);
    EXPECT_EQ(into_compared.error_output, "Standard output is one of the compared files\n");
}

// An in-process run whose standard output is caught from the file layer's writes.
struct InProcessRun {
    // No status of the mode, so a run that never set it cannot pass for one of 0, 1 or 2.
    int exit_code = -1;
    std::string output;
    // One element for each write, so the progress line and its erasure can be checked one by one.
    std::vector<std::string> errors;
    std::vector<bool> erasing;
};

InProcessRun RunInProcess(const std::vector<std::string>& args, int64_t record_limit,
                          bool terminal) {
    InProcessRun run;
    auto state = std::make_unique<ProgramState>();
    state->args = args;
    // Copied before the entry is replaced; the new entry needs the real one for all handles but
    // standard output.
    const auto real_write = state->files.ops.write;
    const FileHandle standard_output = state->files.ops.standard_output();
    state->files.ops.write = [&run, real_write, standard_output](FileHandle handle,
                                                                 const void* buffer, int64_t count,
                                                                 FileFailure* failure) -> int64_t {
        if (handle != standard_output) return real_write(handle, buffer, count, failure);
        run.output.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
        return count;
    };
    // Standard output belongs to the test program, which still prints its results there, so
    // closing it is only reported as done.
    state->files.ops.close = [real_close = state->files.ops.close, standard_output](
                                 FileHandle handle, FileFailure* failure) {
        return handle == standard_output || real_close(handle, failure);
    };
    int64_t now = 0;
    ReportConsole console;
    console.error_is_terminal = [terminal] { return terminal; };
    console.output_is_terminal = [] { return false; };
    console.write_error = [&run](std::string_view bytes) { run.errors.emplace_back(bytes); };
    // Each reading moves the clock on by 70 ms, so time passes for the progress line without any
    // waiting.
    console.milliseconds = [&now] { return now += 70; };
    console.erase_progress_on_signal = [&run](bool on) { run.erasing.push_back(on); };
    run.exit_code = RunEditsMode(*state, console, record_limit);
    return run;
}

TEST(EditsMode, TooManyDifferencesAndTheProgressLine) {
    ScratchFolder dir;
    const Bytes first = SeededBytes(8 << 20, 7);
    Bytes second = first;
    // Flipping one bit makes sure that the byte differs. The offsets run from 1000 to 8301000 in
    // steps of 100000.
    for (size_t at = 1000; at < second.size(); at += 100000) second[at] ^= 1;  // 84 edits
    const std::vector<std::string> args = {"zrv", "--edits", dir.Write("a.bin", first),
                                           dir.Write("b.bin", second)};

    // The limit is not a count of printed edits: these files end up with 84, yet a limit of 100 is
    // already too small for them.
    const InProcessRun too_many = RunInProcess(args, 100, false);
    EXPECT_EQ(too_many.exit_code, 2);
    EXPECT_EQ(too_many.output, "");
    EXPECT_EQ(too_many.errors, (std::vector<std::string>{"Too many differences to align\n"}));

    const InProcessRun shown = RunInProcess(args, kAlignmentRecordLimit, true);
    EXPECT_EQ(shown.exit_code, 1);
    EXPECT_EQ(ParseEdits(shown.output).size(), 84u);
    // At least one progress line and the erasure after it; the loop below relies on there being a
    // last element to leave out.
    ASSERT_GE(shown.errors.size(), 2u);
    EXPECT_EQ(shown.errors.back(), kProgressLineErase);
    // Erasing on a signal is switched on once and off once, in that order, so it does not stay
    // armed after the run.
    EXPECT_EQ(shown.erasing, (std::vector<bool>{true, false}));
    for (size_t i = 0; i + 1 < shown.errors.size(); ++i) {
        EXPECT_EQ(shown.errors[i].rfind("\rzrv: ", 0), 0u) << shown.errors[i];
    }
    // Without a terminal there is no progress line, and the edits printed are the same.
    const InProcessRun quiet = RunInProcess(args, kAlignmentRecordLimit, false);
    EXPECT_EQ(quiet.output, shown.output);
    EXPECT_TRUE(quiet.errors.empty());
}

}  // namespace
