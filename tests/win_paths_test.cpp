// Names made absolute and split on Windows, through the file layer: the current drive's own
// directory from the current directory, another drive's from the seam's drive directories,
// and a failure of either as IoResult.
#include <gtest/gtest.h>

#include <string>

#include "system/paths.h"

namespace {

// The current directory C:\WORK; drive D in D:\DATA; drive F has no medium (21, not ready).
FileLayer LayerOnDrives() {
    FileLayer layer;
    layer.ops.current_directory = [](std::string* directory, FileFailure*) {
        *directory = "C:\\WORK";
        return true;
    };
    layer.ops.drive_directory = [](char drive, std::string* directory, FileFailure* failure) {
        if (drive == 'D') {
            *directory = "D:\\DATA";
            return true;
        }
        failure->code = static_cast<uint16_t>(kOtherErrorBase + 21);
        return false;
    };
    return layer;
}

TEST(WinPathsTest, ExpandPathUsesEachDrivesOwnDirectory) {
    const struct {
        const char* path;
        const char* expanded;
    } cases[] = {
        {"a.bin", "C:\\WORK\\a.bin"},
        {"c:a.bin", "C:\\WORK\\a.bin"},
        {"d:a.bin", "D:\\DATA\\a.bin"},
        {"d:\\a.bin", "D:\\a.bin"},
        {"..\\..\\", "C:\\"},
        {"sub/x.bin", "C:\\WORK\\sub\\x.bin"},
        {"\\\\server\\share\\x.bin", "\\\\server\\share\\x.bin"},
    };
    for (const auto& c : cases) {
        FileLayer layer = LayerOnDrives();
        layer.IoResult = 99;
        std::string expanded;
        ASSERT_TRUE(ExpandPath(layer, c.path, &expanded)) << c.path;
        EXPECT_EQ(expanded, c.expanded) << c.path;
        EXPECT_EQ(layer.IoResult, 0) << c.path;
    }
}

TEST(WinPathsTest, ADirectoryThatCannotBeFoundRefusesTheName) {
    FileLayer layer = LayerOnDrives();
    std::string expanded = "untouched";
    EXPECT_FALSE(ExpandPath(layer, "f:a.bin", &expanded));
    EXPECT_EQ(layer.IoResult, kOtherErrorBase + 21);
    EXPECT_EQ(expanded, "untouched");
    // A name with its own root needs no directory.
    EXPECT_TRUE(ExpandPath(layer, "f:\\a.bin", &expanded));
    EXPECT_EQ(expanded, "F:\\a.bin");

    layer.ops.current_directory = [](std::string*, FileFailure* failure) {
        failure->code = kIoPathNotFound;
        return false;
    };
    EXPECT_FALSE(ExpandPath(layer, "a.bin", &expanded));
    EXPECT_EQ(layer.IoResult, kIoPathNotFound);
    // The current directory on a share: only names with a drive of their own, or shares.
    layer.ops.current_directory = [](std::string* directory, FileFailure*) {
        *directory = "\\\\server\\share\\work";
        return true;
    };
    EXPECT_FALSE(ExpandPath(layer, "a.bin", &expanded));
    EXPECT_EQ(layer.IoResult, kIoPathNotFound);
    EXPECT_TRUE(ExpandPath(layer, "d:a.bin", &expanded));
    EXPECT_EQ(expanded, "D:\\DATA\\a.bin");
}

TEST(WinPathsTest, SplitPathCutsAtBackslashesAndTheDrive) {
    const SplitName parts = SplitPath("C:\\DIR\\FILE.EXT");
    EXPECT_EQ(parts.directory, "C:\\DIR\\");
    EXPECT_EQ(parts.name, "FILE");
    EXPECT_EQ(parts.extension, ".EXT");
    EXPECT_EQ(SplitPath("D:name.bin").directory, "D:");
}

}  // namespace
