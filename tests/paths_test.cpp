// Path names and the command line: ParamWord, ExpandPath and SplitPath.
#include "system/paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/posix_handle.h"

namespace {

// The lambda keeps its own copy of the folder, since the returned layer outlives the reference. It
// reports success without touching the failure argument.
FileLayer LayerInFolder(const std::string& folder) {
    FileLayer layer;
    layer.ops.current_directory = [folder](std::string* directory, FileFailure*) {
        *directory = folder;
        return true;
    };
    return layer;
}

// Quotes and blanks stay, as the shell has already split the words. Word 3 is empty and word 4 is
// past the end, yet both give an empty string, so a caller cannot tell them apart; a negative
// index and an empty list give the same.
TEST(Paths, ParamWordGivesTheShellsWordsAsTheyStand) {
    const std::vector<std::string> words = {"zrv", "name with blanks", "\"quoted\"", ""};
    EXPECT_EQ(ParamWord(words, 1), "name with blanks");
    EXPECT_EQ(ParamWord(words, 2), "\"quoted\"");
    EXPECT_EQ(ParamWord(words, 3), "");
    EXPECT_EQ(ParamWord(words, 4), "");
    EXPECT_EQ(ParamWord(words, 200), "");
    EXPECT_EQ(ParamWord(words, -1), "");
    EXPECT_EQ(ParamWord({"zrv"}, 1), "");
    EXPECT_EQ(ParamWord({}, 1), "");
}

struct ExpandCase {
    std::string current;
    std::string path;
    std::string expanded;
};

// The expected results follow from the text alone. A path that ends in ".", ".." or a slash keeps
// a closing slash in its result. Climbing stops at the root: from /home/user/work three steps up
// reach "/" and two more stay there. Names such as "..." and "..x" are ordinary ones.
TEST(Paths, ExpandPathTable) {
    const std::string work = "/home/user/work";
    const std::string long_folder = "/" + std::string(200, 'd') + "/" + std::string(150, 'e');
    // Joined with the long name this makes 653 characters, which must come back uncut.
    const std::string long_name(300, 'n');
    const std::vector<ExpandCase> cases = {
        {work, "a.bin", "/home/user/work/a.bin"},
        {work, "sub/a.bin", "/home/user/work/sub/a.bin"},
        {work, "", "/home/user/work/"},
        {work, ".", "/home/user/work/"},
        {work, "./", "/home/user/work/"},
        {work, "..", "/home/user/"},
        {work, "../..", "/home/"},
        {work, "../../../../..", "/"},
        {work, "../x", "/home/user/x"},
        {work, "./a/./b", "/home/user/work/a/b"},
        {work, "a/b/.", "/home/user/work/a/b/"},
        {work, "a/../b", "/home/user/work/b"},
        {work, "dir/", "/home/user/work/dir/"},
        {work, "a//b", "/home/user/work/a/b"},
        {work, "...", "/home/user/work/..."},
        {work, "..x/.y", "/home/user/work/..x/.y"},
        {work, "a \"b\" c", "/home/user/work/a \"b\" c"},
        {work, "/", "/"},
        {work, "/..", "/"},
        {work, "/../..", "/"},
        {work, "/etc/../x", "/x"},
        {work, "//x///y", "/x/y"},
        {work, "/a/b/..", "/a/"},
        {work, "/a/b/", "/a/b/"},
        {work + "/", "a", "/home/user/work/a"},
        {"/", "a.bin", "/a.bin"},
        {"/", "", "/"},
        {"/", "..", "/"},
        {"/", "../..", "/"},
        {"/", "../x", "/x"},
        {long_folder, long_name, long_folder + "/" + long_name},
        {work, "/" + long_name + "/" + long_name, "/" + long_name + "/" + long_name},
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE("in " + c.current + ": " + c.path);
        FileLayer layer = LayerInFolder(c.current);
        std::string expanded;
        EXPECT_TRUE(ExpandPath(layer, c.path, &expanded));
        EXPECT_EQ(expanded, c.expanded);
        EXPECT_EQ(layer.IoResult, 0);
    }
}

TEST(Paths, ExpandPathUsesTheRealCurrentDirectory) {
    FileLayer layer;
    std::string current;
    FileFailure failure;
    ASSERT_TRUE(layer.ops.current_directory(&current, &failure));
    std::string expanded;
    ASSERT_TRUE(ExpandPath(layer, "x/../name", &expanded));
    // When the tests run in the root folder, that folder is itself the slash, so it is dropped
    // here to expect /name and not //name.
    EXPECT_EQ(expanded, (current == "/" ? "" : current) + "/name");
}

TEST(Paths, ExpandPathRefusesARelativeNameWithoutACurrentDirectory) {
    struct Failure {
        int error;
        uint16_t code;
    };
    for (const Failure f : {Failure{ENOENT, kIoNotFound}, Failure{EACCES, kIoAccessDenied}}) {
        FileLayer layer;
        layer.ops.current_directory = [error = f.error](std::string*, FileFailure* failure) {
            *failure = FailureFromErrno(error);
            return false;
        };
        for (const std::string relative : {"a.bin", "", "../x"}) {
            SCOPED_TRACE(relative);
            // The mark shows that a refusal leaves the output string alone.
            std::string expanded = "untouched";
            EXPECT_FALSE(ExpandPath(layer, relative, &expanded));
            EXPECT_EQ(expanded, "untouched") << "never joined to the root";
            EXPECT_EQ(FetchIoResult(layer), f.code);
        }
        std::string expanded;
        // An absolute name needs no current folder, so it succeeds although that call would still
        // fail, and the code left by the refusals does not show in its result.
        EXPECT_TRUE(ExpandPath(layer, "/abs/./name", &expanded));
        EXPECT_EQ(expanded, "/abs/name");
        EXPECT_EQ(FetchIoResult(layer), 0);
    }

    // A current directory that is not absolute cannot anchor a name either.
    FileLayer layer = LayerInFolder("(unreachable)/x");
    std::string expanded;
    // The folder call itself succeeds here, but its answer does not start with a slash, so the
    // refusal comes from ExpandPath.
    EXPECT_FALSE(ExpandPath(layer, "a", &expanded));
    EXPECT_EQ(FetchIoResult(layer), kIoNotFound);
}

TEST(Paths, ExpandPathStartsFromACleanIoResult) {
    FileLayer layer = LayerInFolder("/w");
    // Plants an error as if left by an earlier call; a successful expansion must replace it with
    // 0.
    layer.IoResult = kIoFileNotOpen;
    std::string expanded;
    EXPECT_TRUE(ExpandPath(layer, "a", &expanded));
    EXPECT_EQ(FetchIoResult(layer), 0);
}

// The extension runs from the last dot of the last part and includes that dot, so a.b.c splits
// into a.b and .c. A dot that opens the name starts no extension, and one in a folder's name is
// ignored. In each case the three parts joined give the path back.
TEST(Paths, SplitPathTable) {
    struct SplitCase {
        std::string path, directory, name, extension;
    };
    const std::string long_name(300, 'n');
    const std::vector<SplitCase> cases = {
        {"/dir/FILE.EXT", "/dir/", "FILE", ".EXT"},
        {"a.b.c", "", "a.b", ".c"},
        {".cfg", "", ".cfg", ""},
        {"/home/.hidden.txt", "/home/", ".hidden", ".txt"},
        {"/a.b/c", "/a.b/", "c", ""},
        {"noext", "", "noext", ""},
        {"trail.", "", "trail", "."},
        {"/dir/", "/dir/", "", ""},
        {"/", "/", "", ""},
        {"", "", "", ""},
        {"/x/" + long_name + ".bin", "/x/", long_name, ".bin"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        const SplitName parts = SplitPath(c.path);
        EXPECT_EQ(parts.directory, c.directory);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(parts.extension, c.extension);
    }
}

}  // namespace
