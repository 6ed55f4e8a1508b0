// Start-up: the command line, the messages before the screen is taken over, and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/run_binary.h"

namespace {

// Compared in full with the error output, for no name as well as for one, so any change to this
// text has to be made here too.
const std::string kUsage = "Gemelon\nUsage: ZRV <File1> <File2>\n";

// One row of the table below: a start of the program and the outcome it must have. `what` serves
// only as the label of a failure.
struct StartCase {
    const char* what;
    std::vector<std::string> names;  // relative to the scratch folder
    // In the rows below, 1 means fewer than two names, 2 that the first name was refused or that
    // either file is empty, and 3 that the second name was refused.
    int exit_code;
    std::string message;  // "@" stands for the scratch folder
};

// Each row starts the program afresh on one shared set of files, so everything a row names is made
// before the table runs. The link `loop` points at itself, which is what makes resolving it fail.
TEST(StartUp, MessagesAndExitCodesOfTheRealBinary) {
    ScratchFolder dir;
    dir.Write("a.bin", "abc");
    dir.Write("b.bin", "abd");
    dir.Write("empty1", "");
    dir.Write("empty2", "");
    ::mkfifo(dir.Path("fifo").c_str(), 0600);
    ::mkdir(dir.Path("folder").c_str(), 0700);
    ::symlink("loop", dir.Path("loop").c_str());
    // The order of the checks shows in the rows with two bad names. An empty first file with a
    // missing second gives 3, so both names are opened before a size is judged, while two missing
    // names report the first.
    const std::vector<StartCase> cases = {
        {"no names", {}, 1, kUsage},
        {"one name", {"a.bin"}, 1, kUsage},
        {"first missing", {"nope", "b.bin"}, 2, "File not found @/nope\n"},
        {"second missing", {"a.bin", "nope"}, 3, "File not found @/nope\n"},
        {"both missing", {"nope1", "nope2"}, 2, "File not found @/nope1\n"},
        {"missing folder", {"a.bin", "no/such"}, 3, "File not found @/no/such\n"},
        {"first empty", {"empty1", "b.bin"}, 2, "ERROR - @/empty1 is a null file\n"},
        {"second empty", {"a.bin", "empty2"}, 2, "ERROR - @/empty2 is a null file\n"},
        {"both empty", {"empty1", "empty2"}, 2, "ERROR - @/empty1 is a null file\n"},
        {"missing goes before empty", {"empty1", "nope"}, 3, "File not found @/nope\n"},
        // Opened without waiting for a writer, it reads as an empty file.
        {"fifo without writer", {"fifo", "b.bin"}, 2, "ERROR - @/fifo is a null file\n"},
        {"character device",
         {"a.bin", "/dev/null"},
         3,
         "File not found /dev/null (not a regular file)\n"},
        {"directory", {"a.bin", "folder"}, 3, "File not found @/folder (a directory)\n"},
        {"symbolic link loop",
         {"loop", "b.bin"},
         2,
         "File not found @/loop (too many levels of symbolic links)\n"},
        {"file where a folder should be", {"a.bin/x", "b.bin"}, 2, "File not found @/a.bin/x\n"},
        {"the first refusal is reported",
         {"folder", "fifo"},
         2,
         "File not found @/folder (a directory)\n"},
        {"dots are cleaned", {"./folder/../nope", "b.bin"}, 2, "File not found @/nope\n"},
        {"control bytes are escaped",
         {"a\x1b[31m\x9b.bin", "b.bin"},
         2,
         "File not found @/a\\x1B[31m\\x9B.bin\n"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder goes along because most rows hold relative names, which must come back in the
        // messages as full names inside it.
        const BinaryRun run = RunBinary(c.names, dir.path);
        std::string expected = c.message;
        // Puts the real folder in for each "@". With the folder /tmp/t, "File not found @/nope"
        // becomes "File not found /tmp/t/nope"; rows without "@", such as the usage text, pass
        // through unchanged.
        for (size_t at; (at = expected.find('@')) != std::string::npos;) {
            expected.replace(at, 1, dir.path);
        }
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.error_output, expected);
    }
}

// Refusals the system gives for a name that exists, each told after the name in the system's
// words in lower case; the name is never said to be missing without saying why.
TEST(StartUp, ARefusedExistingNameSaysWhy) {
    struct Case {
        const char* what;
        int error;
        const char* suffix;
    };
    // An empty suffix means the plain message: a file that vanished really is missing, so no
    // reason follows its name.
    const Case cases[] = {
        {"permission", EACCES, " (permission denied)"},
        {"not permitted", EPERM, " (operation not permitted)"},
        {"too many files", EMFILE, " (too many open files)"},
        {"device gone", ENXIO, " (no such device or address)"},
        {"vanished between the look and the open", ENOENT, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const std::string first = dir.Write("a.bin", "abc");
        const std::string second = dir.Write("b.bin", "abd");
        HeadlessConfig config;
        config.args = {"zrv", first, second};
        const int error = c.error;
        config.adjust_file_ops = [error, second](FileOps& ops) {
            // The capture copies the real open before the assignment replaces it, so the wrapper
            // calls the real one and not itself.
            ops.open = [error, second, open = ops.open](const char* path, FileAccess access,
                                                        FileHandle* handle, FileFailure* failure) {
                // Only the second name is refused. The comparison is by exact text, so it relies
                // on the full name from Write reaching open unchanged.
                if (second != path) return open(path, access, handle, failure);
                *failure = FailureFromErrno(error);
                return false;
            };
        };
        const HeadlessResult result = RunHeadless(std::move(config));
        EXPECT_EQ(result.exit_code, 3);
        EXPECT_EQ(result.error_output, "File not found " + second + c.suffix + "\n");
        // Entry 1 belongs to the first name, as the test with the third name shows. This therefore
        // checks that the good file is not left open once the second is refused.
        EXPECT_FALSE(result.state->view.file[1].file.is_open);
    }
}

// Without the privilege to ignore file modes, a file nobody may read is refused as such.
TEST(StartUp, AnUnreadableFileIsRefusedWithPermissionDenied) {
    // Root passes the permission check whatever the mode, so the refusal expected here would not
    // come.
    if (geteuid() == 0) GTEST_SKIP() << "running as root, which may read any file";
    ScratchFolder dir;
    const std::string first = dir.Write("secret.bin", "abc");
    ::chmod(first.c_str(), 0);
    // The mode is taken away only after the bytes are written. The folder can still be removed
    // afterwards, since deleting a file needs rights on its folder, not on the file.
    const BinaryRun run = RunBinary({first, dir.Write("b.bin", "abd")});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.error_output, "File not found " + first + " (permission denied)\n");
}

// Both files are acceptable, so the run gets past the checks of the names and ends for want of a
// terminal.
TEST(StartUp, TwoGoodFilesWithoutATerminalEndWithOneLineAndCodeOne) {
    ScratchFolder dir;
    const BinaryRun run = RunBinary({dir.Write("a", "x"), dir.Write("b", "y")});
    EXPECT_EQ(run.exit_code, 1);
    // Must stop the test here: for empty output, find gives npos and size() - 1 wraps to the same
    // value, so the next check would pass.
    ASSERT_FALSE(run.error_output.empty());
    // The first line break must also be the last character: for "ab\n" both sides are 2, while a
    // second line would put the first break earlier.
    EXPECT_EQ(run.error_output.find('\n'), run.error_output.size() - 1);
}

// The third name does not exist, so an exit code of 0 shows that it was not opened.
TEST(StartUp, ThirdNameIsIgnoredAndNamesMayHoldBlanksAndQuotes) {
    ScratchFolder dir;
    const std::string first = dir.Write("my \"odd\" file.bin", "hello");
    HeadlessConfig config;
    config.args = {"zrv", first, dir.Write("b", "hellO"), "/no/such/third"};
    config.keys = Keys({key::F10});
    const HeadlessResult result = RunHeadless(std::move(config));
    EXPECT_EQ(result.exit_code, 0);
    // The first name lands in entry 1, not 0; other tests here rely on this when they check which
    // file was closed.
    EXPECT_EQ(result.state->view.file[1].FullPath, first);
    EXPECT_EQ(result.state->view.file[1].BareName, "my \"odd\" file.bin");
}

// The message shows the name as typed, because without a current folder there is nothing to put
// before it. The second name is already full, so the failure falls on the first and gives code 2.
TEST(StartUp, RelativeNameIsRefusedWhenTheCurrentFolderIsGone) {
    ScratchFolder dir;
    HeadlessConfig config;
    config.args = {"zrv", "a.bin", dir.Write("b", "y")};
    config.adjust_file_ops = [](FileOps& ops) {
        ops.current_directory = [](std::string*, FileFailure* failure) {
            *failure = FailureFromErrno(ENOENT);
            return false;
        };
    };
    const HeadlessResult result = RunHeadless(std::move(config));
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.error_output, "File not found a.bin\n");
}

TEST(StartUp, FailedFirstWindowReadIsFatalWithCodeThree) {
    ScratchFolder dir;
    HeadlessConfig config;
    config.args = {"zrv", dir.Write("a", "abc"), dir.Write("b", "abd")};
    config.keys = Keys({key::Enter, key::F10});
    // Opening still works, so both names are accepted and the failure comes only with the first
    // read.
    config.adjust_file_ops = FailEveryRead;
    const HeadlessResult result = RunHeadless(std::move(config));
    EXPECT_EQ(result.exit_code, 3);
    // Both files were open by the time the read failed, so both must be closed on the way out.
    EXPECT_FALSE(result.state->view.file[1].file.is_open);
    EXPECT_FALSE(result.state->view.file[0].file.is_open);
}

// Down does not quit, so the keys run out while the program still waits; the run must then end
// with its own code instead of hanging or looking like a normal exit.
TEST(StartUp, ForgottenQuitEndsWithTheDistinctCode) {
    ScratchFolder dir;
    const HeadlessResult result =
        RunZrv(dir.Write("a", "x"), dir.Write("b", "y"), Keys({key::Down}));
    EXPECT_EQ(result.exit_code, kKeysExhaustedExit);
}

}  // namespace
