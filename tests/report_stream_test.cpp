// The compare report of a FIFO or pipe read once, in step with the other file, without a copy:
// the same bytes, closing lines and exit code as the report of the same bytes as regular files.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands/report_writer.h"
#include "frame/report_mode.h"
#include "gtest/gtest.h"
#include "program_state.h"
#include "support/fed_pipe.h"
#include "support/fixture_files.h"
#include "support/run_binary.h"
#include "support/tmux_session.h"
#include "view/pane_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One file of a report: its bytes, whether it is given as a pipe, and, for a regular file, the
// length it shrinks to while it is read (-1: it keeps its length).
struct Side {
    Bytes bytes;
    bool stream = false;
    int64_t shrinks_to = -1;
    bool block_device = false;  // a file that is no pipe is told to be a block device
};

// What a report gave.
struct Made {
    std::string report;
    ReportOutcome outcome = ReportOutcome::Finished;
    int64_t differences = 0;
    bool sizes_differ = false;
    bool same_length = false;  // compared == length, as the exit code asks
    int copies = 0;            // calls of the seam's copy_to_unnamed
    bool progress_in_order = true;
    bool progress_knew_length = false;  // a progress call had a length other than unknown
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the file layer tell the file under the name to be a block device, as a device says:
// of size 0, its length found by seeking to its end.
void TellABlockDevice(FileLayer& files, const std::string& name) {
    FileInfo real_info;
    FileFailure failure;
    ASSERT_TRUE(files.ops.info_of_name(name.c_str(), &real_info, &failure));
    const auto as_device = [identity = real_info.identity](FileInfo* info) {
        if (info->identity != identity) return;
        info->kind = FileKind::BlockDevice;
        info->size = 0;
    };
    files.ops.info_of_name = [as_device, real = files.ops.info_of_name](
                                 const char* path, FileInfo* info, FileFailure* failure) {
        const bool told = real(path, info, failure);
        if (told) as_device(info);
        return told;
    };
    files.ops.info = [as_device, real = files.ops.info](FileHandle handle, FileInfo* info,
                                                        FileFailure* failure) {
        const bool told = real(handle, info, failure);
        if (told) as_device(info);
        return told;
    };
}

// Writes the report of the two sides (streams only where `with_streams`) through the report
// writer, with the same names for the report's lines either way.
Made MakeReport(const ScratchFolder& dir, const Side (&sides)[2], bool with_streams) {
    Made made;
    FileLayer files;
    const FileOps real = files.ops;
    files.ops.copy_to_unnamed = [&made](FileHandle, const std::function<void(int64_t)>&,
                                        FileHandle*, FileFailure* failure) {
        ++made.copies;
        failure->code = kOtherErrorBase;
        return false;
    };
    std::unique_ptr<FedPipe> pipes[2];
    FileSlot slots[2];
    for (int i = 0; i < 2; ++i) {
        const Side& side = sides[i];
        std::string name;
        if (with_streams && side.stream) {
            pipes[i] = std::make_unique<FedPipe>(side.bytes);
            name = pipes[i]->name;
        } else {
            name = dir.Write(i == 0 ? "a.bin" : "b.bin", side.bytes);
            if (side.block_device) TellABlockDevice(files, name);
        }
        EXPECT_TRUE(NamePaneFile(files, name, PathForm::AsTyped, slots[i]));
        EXPECT_EQ(OpenNamedFile(files, slots[i], PipeRule::Streamed), OpenOutcome::Opened);
        EXPECT_EQ(MeasureOpenedFile(files, slots[i]), OpenOutcome::Opened);
        EXPECT_EQ(slots[i].file.is_pipe_stream, with_streams && side.stream);
        EXPECT_EQ(slots[i].file.is_block_device,
                  side.block_device && !slots[i].file.is_pipe_stream);
    }
    // A file that shrinks gives no byte at or beyond its new length.
    files.ops.read = [&](FileHandle handle, void* buffer, int64_t count, FileFailure* failure) {
        for (int i = 0; i < 2; ++i) {
            if (sides[i].shrinks_to < 0 || handle != slots[i].file.handle) continue;
            const int64_t at = real.seek(handle, 0, SeekFrom::Current, failure);
            count = std::max<int64_t>(0, std::min(count, sides[i].shrinks_to - at));
        }
        return real.read(handle, buffer, count, failure);
    };
    DiskFile target;
    const std::string out = dir.Path(with_streams ? "streams.txt" : "files.txt");
    EXPECT_EQ(OpenFile(files, out, target, OpenMode::Write), 0);
    ReportRequest request;
    request.first = ReportSide{&slots[0].file, slots[0].FileSize, "first", "/f/first"};
    request.second = ReportSide{&slots[1].file, slots[1].FileSize, "second", "/f/second"};
    request.target = &target;
    int64_t last = -1;
    const ReportResult result =
        WriteCompareReport(files, request, {}, [&](int64_t compared, int64_t length) {
            if (compared < last) made.progress_in_order = false;
            last = compared;
            if (length != kUnknownLength) made.progress_knew_length = true;
        });
    CloseFile(files, target);
    // The pipes' writers end only once no one reads the pipes.
    for (FileSlot& slot : slots) CloseFile(files, slot.file);
    for (auto& pipe : pipes) pipe.reset();
    made.report = Slurp(out);
    made.outcome = result.outcome;
    made.differences = result.DifferenceCount;
    made.sizes_differ = result.sizes_differ;
    made.same_length = result.compared == result.length;
    return made;
}

Bytes Flipped(Bytes bytes, std::initializer_list<size_t> at) {
    for (const size_t i : at) bytes[i] ^= 0x5A;
    return bytes;
}

Bytes Cut(const Bytes& bytes, size_t length) { return {bytes.begin(), bytes.begin() + length}; }

Bytes Longer(Bytes bytes, size_t more) {
    const Bytes tail = SeededBytes(more, 77);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(ReportStream, TheReportOfAPipeIsTheReportOfItsBytesAsAFile) {
    constexpr size_t kMiB = size_t{1} << 20;
    const Bytes small = SeededBytes(5000, 1);
    const Bytes big = SeededBytes(2 * kMiB, 2);
    struct Case {
        const char* what;
        Bytes first;
        Bytes second;
    };
    const Case cases[] = {
        {"equal", small, small},
        {"differing, same length", small, Flipped(small, {0, 17, 4095, 4096, 4999})},
        {"first shorter", Cut(small, 3000), Flipped(small, {5, 2999, 3000})},
        {"second shorter", Flipped(small, {1, 3001}), Cut(small, 3001)},
        {"second one byte longer", small, Longer(Flipped(small, {4999}), 1)},
        {"first one byte longer", Longer(small, 1), small},
        {"blocks, equal", big, big},
        {"blocks, differing", big, Flipped(big, {kMiB - 1, kMiB, 2 * kMiB - 1})},
        {"blocks, second longer", big, Longer(Flipped(big, {3}), kMiB + 3)},
        {"blocks, first longer", Longer(big, 1), big},
    };
    // Which file is the pipe (the first, the second, both), and whether the other is a block
    // device.
    struct Arrangement {
        bool first_piped;
        bool second_piped;
        bool other_a_device;
    };
    const Arrangement arrangements[] = {
        {true, false, false}, {false, true, false}, {true, true, false},
        {true, false, true},  {false, true, true},
    };
    for (const Case& c : cases) {
        for (const Arrangement& how : arrangements) {
            SCOPED_TRACE(std::string(c.what) + (how.first_piped ? ", first" : ", ") +
                         (how.second_piped ? " second" : "") + " a pipe" +
                         (how.other_a_device ? ", the other a block device" : ""));
            ScratchFolder dir;
            const Side sides[2] = {
                {c.first, how.first_piped, -1, how.other_a_device && !how.first_piped},
                {c.second, how.second_piped, -1, how.other_a_device && !how.second_piped}};
            const Made files = MakeReport(dir, sides, false);
            const Made piped = MakeReport(dir, sides, true);
            EXPECT_EQ(files.outcome, ReportOutcome::Finished);
            EXPECT_EQ(piped.outcome, ReportOutcome::Finished);
            EXPECT_GT(files.report.size(), 0U);
            EXPECT_TRUE(piped.report == files.report) << "pipes:\n"
                                                      << piped.report.substr(0, 400) << "\nfiles:\n"
                                                      << files.report.substr(0, 400);
            EXPECT_EQ(piped.differences, files.differences);
            EXPECT_EQ(piped.sizes_differ, files.sizes_differ);
            EXPECT_EQ(piped.same_length, files.same_length);
            EXPECT_EQ(piped.copies, 0);
            EXPECT_TRUE(piped.progress_in_order);
            EXPECT_FALSE(piped.progress_knew_length);
        }
    }
}

// A regular file that shrinks while it is read beside a pipe: it ended early where the pipe
// goes on past its new end, and else the pipe's end is the end, the file still the longer by its
// measured size, as the report of the pipe's bytes as a file says.
TEST(ReportStream, AFileThatShrinksBesideAPipe) {
    const Bytes bytes = SeededBytes(5000, 3);
    struct Case {
        int64_t pipe_length;
        const char* closing;  // the report's last line
    };
    const Case cases[] = {
        {4000, "ended at 00000BB8\r\n"},
        {3000, "is longer\r\n"},
        {2000, "is longer\r\n"},
    };
    for (const Case& c : cases) {
        for (const bool shrinking_first : {true, false}) {
            SCOPED_TRACE(std::to_string(c.pipe_length) + (shrinking_first ? " first" : " second"));
            const Bytes piped = Flipped(Cut(bytes, static_cast<size_t>(c.pipe_length)), {1000});
            Side sides[2] = {{bytes, false, 3000}, {piped, true}};
            if (!shrinking_first) std::swap(sides[0], sides[1]);
            ScratchFolder dir;
            const Made files = MakeReport(dir, sides, false);
            const Made streamed = MakeReport(dir, sides, true);
            const std::string closing = c.closing;
            ASSERT_GE(files.report.size(), closing.size());
            EXPECT_EQ(files.report.substr(files.report.size() - closing.size()), closing);
            EXPECT_EQ(streamed.report, files.report);
            EXPECT_EQ(streamed.differences, 1);
            // After an early end the lengths are told by no line and unknown to the scan.
            if (files.same_length) {
                EXPECT_EQ(streamed.sizes_differ, files.sizes_differ);
            }
            EXPECT_EQ(streamed.same_length, files.same_length);
            EXPECT_EQ(streamed.copies, 0);
        }
    }
}

// A failed read of the pipe halfway is told as a failed read of a file is, with exit 2, and the
// report keeps the lines of the blocks compared before it.
TEST(ReportStream, AFailedReadOfThePipe) {
    ScratchFolder dir;
    const Bytes bytes = SeededBytes(3 << 20, 4);
    const std::string b = dir.Write("b.bin", Flipped(bytes, {10}));
    const FedPipe pipe(bytes);
    auto state = std::make_unique<ProgramState>();
    state->args = {"zrv", "--report", dir.Path("out.txt"), pipe.name, b};
    const FileOps real = state->files.ops;
    int64_t given = 0;  // bytes of the pipe read so far
    state->files.ops.read = [&](FileHandle handle, void* buffer, int64_t count,
                                FileFailure* failure) {
        FileInfo info;
        if (!real.info(handle, &info, failure) || info.kind != FileKind::Pipe) {
            return real.read(handle, buffer, count, failure);
        }
        if (given >= (int64_t{1} << 20)) {
            *failure = FileFailure{kOtherErrorBase + 5, FailureKind::Other, "Input/output error"};
            return int64_t{-1};
        }
        const int64_t got = real.read(handle, buffer, count, failure);
        given += std::max<int64_t>(0, got);
        return got;
    };
    std::string said;
    ReportConsole console;
    console.error_is_terminal = [] { return false; };
    console.output_is_terminal = [] { return false; };
    console.write_error = [&said](std::string_view text) { said += text; };
    console.milliseconds = [] { return int64_t{0}; };
    console.erase_progress_on_signal = [](bool) {};
    EXPECT_EQ(RunReportMode(*state, console), 2);
    EXPECT_EQ(said, "Disk I/O error reading " + pipe.name + " or " + b + "\n");
    const std::string report = Slurp(dir.Path("out.txt"));
    EXPECT_NE(report.find("0000000A: "), std::string::npos) << report;
    EXPECT_EQ(report.find("differences found"), std::string::npos);
}

// What a shell line gave.
struct ShellRun {
    int exit_code = -1;
    std::string error_output;
};

// bash runs the line in the folder, with TMPDIR a folder that does not exist: a copy of a pipe
// would fail there, so a report that needs one cannot pass.
ShellRun InBash(const ScratchFolder& dir, const std::string& line) {
    const std::string command =
        "cd " + ShellQuote(dir.path) + " && TMPDIR=" + ShellQuote(dir.Path("no-such-folder")) +
        " bash -c " + ShellQuote(line) + " 2> " + ShellQuote(dir.Path("stderr.txt"));
    const int status = std::system(command.c_str());
    ShellRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.error_output = Slurp(dir.Path("stderr.txt"));
    return run;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

std::string BareOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The real program with /dev/stdin as a pipe and with process substitution, one file or both a
// pipe, OUT a file or standard output: the report, exit code and silence of the report of the
// same bytes as regular files, with only the names told apart.
TEST(ReportStream, TheProgramReportsAPipeAsItReportsItsBytesAsAFile) {
    const Bytes base = SeededBytes(300000, 5);
    const std::pair<Bytes, Bytes> contents[] = {
        {base, base},
        {base, Longer(Flipped(base, {0, 65535, 65536, 299999}), 10)},
        {Longer(Flipped(base, {7}), 1), base},
    };
    const std::string zrv = ShellQuote(ZRV_BINARY);
    // Each line names its pipes in the file "names", one a line, first file first.
    struct Shape {
        const char* what;
        bool first_piped;
        bool second_piped;
        std::string line;
    };
    const Shape shapes[] = {
        {"standard input first", true, false,
         "echo /dev/stdin > names; cat a.bin | " + zrv + " --report out.txt /dev/stdin b.bin"},
        {"standard input second, OUT standard output", false, true,
         "echo /dev/stdin > names; cat b.bin | " + zrv + " --report - a.bin /dev/stdin > out.txt"},
        {"process substitution first", true, false,
         "f() { echo \"$1\" > names; " + zrv + " --report out.txt \"$1\" b.bin; }; f <(cat a.bin)"},
        {"process substitution both", true, true,
         "f() { printf '%s\\n' \"$1\" \"$2\" > names; " + zrv +
             " --report out.txt \"$1\" \"$2\"; }; f <(cat a.bin) <(cat b.bin)"},
    };
    for (const auto& [first, second] : contents) {
        ScratchFolder dir;
        const std::string a = dir.Write("a.bin", first);
        const std::string b = dir.Write("b.bin", second);
        const BinaryRun reference = RunBinary({"--report", dir.Path("ref.txt"), a, b});
        EXPECT_EQ(reference.error_output, "");
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(shape.what);
            const ShellRun run = InBash(dir, shape.line);
            std::ifstream names(dir.Path("names"));
            std::string first_name = a;
            std::string second_name = b;
            if (shape.first_piped) std::getline(names, first_name);
            if (shape.second_piped) std::getline(names, second_name);
            std::string expected = Slurp(dir.Path("ref.txt"));
            ReplaceAll(expected, "Comparing a.bin and b.bin",
                       "Comparing " + BareOf(first_name) + " and " + BareOf(second_name));
            ReplaceAll(expected, a, first_name);
            ReplaceAll(expected, b, second_name);
            EXPECT_EQ(run.exit_code, reference.exit_code);
            EXPECT_EQ(run.error_output, "");
            EXPECT_TRUE(Slurp(dir.Path("out.txt")) == expected)
                << Slurp(dir.Path("out.txt")).substr(0, 300);
        }
    }
}

// An empty pipe is refused as a null file before OUT is created or emptied, and a refused OUT is
// told as it is for files, by the real program.
TEST(ReportStream, TheProgramsRefusalsOfAPipeAndOfOut) {
    ScratchFolder dir;
    dir.Write("a.bin", SeededBytes(1000, 6));
    dir.Write("out.txt", "kept");
    const std::string zrv = ShellQuote(ZRV_BINARY);
    struct Case {
        std::string line;
        std::string error_output;
    };
    const Case cases[] = {
        {": | " + zrv + " --report out.txt /dev/stdin a.bin",
         "ERROR - /dev/stdin is a null file\n"},
        {": | " + zrv + " --report new.txt a.bin /dev/stdin",
         "ERROR - /dev/stdin is a null file\n"},
        {"cat a.bin | " + zrv + " --report out.txt /dev/stdin /dev/stdin",
         "ERROR - /dev/stdin is a null file\n"},
        {"cat a.bin | " + zrv + " --report . /dev/stdin a.bin",
         "Unable to create file .: Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ShellRun run = InBash(dir, c.line);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.error_output, c.error_output);
        EXPECT_EQ(Slurp(dir.Path("out.txt")), "kept");
        struct stat info;
        EXPECT_NE(::stat(dir.Path("new.txt").c_str(), &info), 0);
    }
}

}  // namespace
