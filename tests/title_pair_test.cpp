// Same-named files from two trees: where the shortened titles would read the same although the
// paths differ, each title keeps the first directory where they differ.
#include "view/title_pair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/native_names.h"
#include "view/pane_render.h"

namespace {

// The title shown is that of `own`; `other` only decides which directory must stay visible. In the
// first case the paths part at release-1.0 and release-1.1, so that directory is kept between two
// gaps: "/.../release-1.0/.../firmware.bin", 33 characters.
TEST(PairedTitle, KeepsTheFirstDifferingDirectoryOnlyWhereThePlainTitlesAreEqual) {
    const struct {
        const char* what;
        const char* own;
        const char* other;
        const char* shown;
    } cases[] = {
        {"two trees that end the same", "/home/u/builds/release-1.0/out/firmware.bin",
         "/home/u/builds/release-1.1/out/firmware.bin", "/.../release-1.0/.../firmware.bin"},
        {"the same pair seen from the other side", "/home/u/builds/release-1.1/out/firmware.bin",
         "/home/u/builds/release-1.0/out/firmware.bin", "/.../release-1.1/.../firmware.bin"},
        {"the name's own directory differs", "/home/user/projects/alpha/build-a/firmware.bin",
         "/home/user/projects/alpha/build-b/firmware.bin", "/home/.../build-a/firmware.bin"},
        {"a long directory is cut to its last 12",
         "/data/dumps/case-2024-0117-laptop-disk/extract/blocks/disk.img",
         "/data/dumps/case-2024-0117-server-disk/extract/blocks/disk.img",
         "/.../...-laptop-disk/.../disk.img"},
        {"a long name keeps its last 17",
         "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/first/a-very-long-name-of-a-dump.bin",
         "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/other/a-very-long-name-of-a-dump.bin",
         "/a/.../first/...ame-of-a-dump.bin"},
        {"a long directory and a long name: the name gives way",
         "/mnt/evidence/collection-alpha-north-01/x/an-image-with-a-long-name.dd",
         "/mnt/evidence/collection-alpha-north-02/x/an-image-with-a-long-name.dd",
         "/.../...pha-north-01/.../...ame.dd"},
        {"only the names differ, early",
         "/home/u/builds/release/out/deep/firmware-alpha-build-2024-01-17.bin",
         "/home/u/builds/release/out/deep/firmware-omega-build-2024-01-17.bin",
         "/home/u/.../firmware-alpha-bu..."},
        {"only the names differ, short: the plain titles already differ",
         "/home/u/builds/release-1.0/out/deep/fw-a.bin",
         "/home/u/builds/release-1.0/out/deep/fw-b.bin", "/home/u/builds/.../fw-a.bin"},
        {"the first directory differs", "/release-build-0001-alpha/out/images/firmware-image.bin",
         "/release-build-0002-alpha/out/images/firmware-image.bin",
         "/...d-0001-alpha/.../...-image.bin"},
        {"short paths are shown whole", "/tmp/a/fw.bin", "/tmp/b/fw.bin", "/tmp/a/fw.bin"},
        {"the same file twice", "/home/u/builds/release-1.0/out/firmware.bin",
         "/home/u/builds/release-1.0/out/firmware.bin", "/home/u/builds/.../firmware.bin"},
        {"different names, different titles", "/home/u/builds/release-1.0/out/firmware.bin",
         "/home/u/builds/release-1.1/out/bootloader.bin", "/home/u/builds/.../firmware.bin"},
    };
    for (const auto& c : cases) {
        // The expected title passes through NativeName as the two paths do, so that the comparison
        // holds in the system's own form of a path.
        const std::string own = NativeName(c.own);
        const std::string other = NativeName(c.other);
        const std::string shown = PairedTitle(own, other);
        EXPECT_EQ(shown, NativeName(c.shown)) << c.what;
        // A title row has room for 34 characters. The case with a long directory and a long name
        // fills it exactly, which is why its name is cut down to "...ame.dd".
        EXPECT_LE(shown.size(), 34u) << c.what;
        // Where the plain titles were equal, the two new ones differ.
        if (own != other && ShortenPath(own) == ShortenPath(other)) {
            // The condition leaves out a file paired with itself, where both titles are bound to
            // be equal.
            EXPECT_NE(shown, PairedTitle(other, own)) << c.what;
        }
    }
}

// Builds the file with the folders on its way, in the scratch folder.
std::string WriteDeep(const ScratchFolder& dir, const std::string& name, const std::string& text) {
    // Writing a file does not create its folders, so they come first. Folders that already exist
    // are no error, which matters because two of the files below share one.
    std::filesystem::create_directories(std::filesystem::path(dir.Path(name)).parent_path());
    return dir.Write(name, text);
}

// Both title rows at start-up and after F9 loads a file into the lower pane: the upper title is
// drawn again each time, told apart or plain as the pair now needs.
TEST(PairedTitle, BothRowsAreDrawnByThePairAtStartAndAfterALoad) {
    ScratchFolder dir;
    const std::string one = WriteDeep(dir, "trees/release-1.0/out/firmware.bin", "abc");
    const std::string two = WriteDeep(dir, "trees/release-1.1/out/firmware.bin", "abd");
    const std::string other = WriteDeep(dir, "trees/release-1.1/out/loader.bin", "xyz");
    // The test rests on this: if the plain titles already differed in this scratch folder, there
    // would be nothing to tell apart.
    ASSERT_EQ(ShortenPath(one), ShortenPath(two));
    // Reads the 34 cells of a title and drops the blanks that pad it. On a wholly blank row
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty string.
    const auto title_row = [](const TextScreen& screen, int row) {
        const std::string text = RowText(screen, row, 0, 34);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    // The two cases load in opposite directions, so the upper title must change both from told
    // apart to plain and back, although its own file stays the same.
    const struct {
        const char* what;
        std::string first, second, loaded;
    } cases[] = {
        {"told apart, then plain", one, two, other},
        {"plain, then told apart", one, other, two},
    };
    for (const auto& c : cases) {
        // Tab comes before F9 so that the load goes to the lower pane. The names after @ mark the
        // screens that screen_at fetches below.
        const HeadlessResult result =
            RunScript(c.first, c.second, "@start Tab F9 =" + c.loaded + " Enter @loaded F10");
        ASSERT_EQ(result.exit_code, 0) << c.what;
        const TextScreen& start = result.screen_at("start");
        EXPECT_EQ(title_row(start, 0), PairedTitle(c.first, c.second)) << c.what;
        // Row 12 holds the lower pane's title. Its own path comes first in the call, so the
        // arguments are swapped against row 0.
        EXPECT_EQ(title_row(start, 12), PairedTitle(c.second, c.first)) << c.what;
        const TextScreen& loaded = result.screen_at("loaded");
        // The upper file was not loaded again, yet its title is expected to follow the new pair.
        EXPECT_EQ(title_row(loaded, 0), PairedTitle(c.first, c.loaded)) << c.what;
        EXPECT_EQ(title_row(loaded, 12), PairedTitle(c.loaded, c.first)) << c.what;
    }
    // The pair of one and two is told apart, so the rows above did change with the load.
    EXPECT_NE(PairedTitle(one, two), ShortenPath(one));
    // These look for the differing directory itself, as the comparisons above would also hold if
    // PairedTitle gave the wrong text both times.
    EXPECT_NE(PairedTitle(one, two).find("release-1.0"), std::string::npos);
    EXPECT_NE(PairedTitle(two, one).find("release-1.1"), std::string::npos);
    EXPECT_EQ(PairedTitle(one, other), ShortenPath(one));
}

}  // namespace
