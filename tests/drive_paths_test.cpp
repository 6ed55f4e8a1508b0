// Drive-letter path names: made absolute against each drive's own current directory, cleaned,
// and split into directory, name and extension.
#include "system/drive_paths.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Drive C is current, in WORK; drive D is in D:\DATA\OLD (given in the full form); drive E at
// its root; drive F has no medium (error 21, not ready).
bool DirectoryOf(char drive, std::string* directory, uint16_t* error) {
    static const std::map<char, std::string> kDirectories = {
        {'C', "WORK"}, {'D', "D:\\DATA\\OLD"}, {'E', "E:\\"}};
    const auto found = kDirectories.find(drive);
    if (found == kDirectories.end()) {
        *error = 21;
        return false;
    }
    *directory = found->second;
    return true;
}

struct DriveCase {
    std::string path;
    std::string expanded;
    uint16_t error = 0;
};

TEST(DrivePathsTest, ExpandedAgainstEachDrivesCurrentDirectory) {
    const DriveCase cases[] = {
        {"a.bin", "C:\\WORK\\a.bin"},
        {"..\\x", "C:\\x"},
        {"c:", "C:\\WORK\\"},
        {"C:", "C:\\WORK\\"},
        {".\\a\\.\\b", "C:\\WORK\\a\\b"},
        {"a\\..\\b", "C:\\WORK\\b"},
        {"sub\\", "C:\\WORK\\sub\\"},
        {"\\top\\a.bin", "C:\\top\\a.bin"},
        {"\\", "C:\\"},
        {"..\\..\\", "C:\\"},
        {"..\\..\\..", "C:\\"},
        {"\\..\\..\\x", "C:\\x"},
        {"d:b.bin", "D:\\DATA\\OLD\\b.bin"},
        {"d:..\\b.bin", "D:\\DATA\\b.bin"},
        {"D:\\b.bin", "D:\\b.bin"},
        {"e:b.bin", "E:\\b.bin"},
        {"e:", "E:\\"},
        {"e:..\\..\\", "E:\\"},
        // Only the drive letter changes case.
        {"d:\\Dir\\File.Ext", "D:\\Dir\\File.Ext"},
        // "/" is a separator on Windows too.
        {"sub/a.bin", "C:\\WORK\\sub\\a.bin"},
        {"c:/x/../y", "C:\\y"},
        // Names that end in a dot or a blank are kept as typed.
        {"name.", "C:\\WORK\\name."},
        {"name ", "C:\\WORK\\name "},
        {"...", "C:\\WORK\\..."},
        // Network shares and device paths go through as they are.
        {"\\\\server\\share\\a.bin", "\\\\server\\share\\a.bin"},
        {"\\\\?\\C:\\a\\..\\b", "\\\\?\\C:\\a\\..\\b"},
        {"//server/share/a", "\\\\server\\share\\a"},
        // A drive whose directory cannot be found: its root, and the error.
        {"f:a.bin", "F:\\a.bin", 21},
        {"f:\\a.bin", "F:\\a.bin", 0},
    };
    for (const DriveCase& c : cases) {
        uint16_t error = 99;
        EXPECT_EQ(ExpandDrivePath(c.path, 'C', DirectoryOf, &error), c.expanded) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST(DrivePathsTest, ANameOnTheRootOfTheCurrentDrive) {
    uint16_t error = 0;
    EXPECT_EQ(ExpandDrivePath("a.bin", 'e', DirectoryOf, &error), "E:\\a.bin");
    EXPECT_EQ(ExpandDrivePath("..\\..\\a.bin", 'E', DirectoryOf, &error), "E:\\a.bin");
}

TEST(DrivePathsTest, SplitIntoDirectoryNameAndExtension) {
    struct SplitCase {
        std::string path, directory, name, extension;
    };
    const SplitCase cases[] = {
        {"C:\\DIR\\FILE.EXT", "C:\\DIR\\", "FILE", ".EXT"},
        {"a.b.c", "", "a.b", ".c"},
        {".cfg", "", ".cfg", ""},
        {"C:\\DIR\\.cfg", "C:\\DIR\\", ".cfg", ""},
        {"C:name.bin", "C:", "name", ".bin"},
        {"C:\\DIR.X\\FILE", "C:\\DIR.X\\", "FILE", ""},
        {"C:\\DIR\\", "C:\\DIR\\", "", ""},
        {"name.", "", "name", "."},
    };
    for (const SplitCase& c : cases) {
        const DriveSplitName parts = SplitDrivePath(c.path);
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

}  // namespace
