// File names on the screen and in messages: UTF-8 decoded where valid, every other byte safe.
#include "system/name_text.h"

#include <gtest/gtest.h>

#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/run_binary.h"
#include "view/pane_render.h"

namespace {

// Checks how file names become screen cells and message text, first on the conversion functions
// alone, then in the running program. NameToScreenBytes and PrintableName are compared with a
// table and with single bytes, and PaneTitle with paths around its limit of 34 cells. Headless
// runs then read the title rows, the search heading and the searching box off the screen, and the
// last test reads the binary's error output. Throughout, a decoded character takes one cell
// however many bytes it has. Repeat serves multi-byte characters, which the std::string fill
// constructor cannot repeat.
std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// A byte that is not part of a valid sequence keeps its value on the screen but becomes \xNN in
// the message. In C3 C3 A9 the first C3 stands alone, while C3 A9 decodes to one character, drawn
// as 82.
struct NameCase {
    const char* what;
    std::string name;
    std::string screen;   // the CP437 bytes drawn, one per cell
    std::string message;  // as written on standard error
};

const std::vector<NameCase>& NameCases() {
    static const std::vector<NameCase> cases = {
        {"ASCII", "plain-name_1.bin", "plain-name_1.bin", "plain-name_1.bin"},
        {"letters with CP437 glyphs", "\u00e9-\u00fcn\u00ef.bin", "\x82-\x81n\x8B.bin",
         "\u00e9-\u00fcn\u00ef.bin"},
        {"Greek, symbols, blocks", "\u03a9\u00df\u00b1\u2591\u263a\u00a0",
         "\xEA\xE1\xF1\xB0\x01\xFF", "\u03a9\u00df\u00b1\u2591\u263a\u00a0"},
        {"no CP437 glyph", "\u65e5\u672c.bin", "??.bin", "\u65e5\u672c.bin"},
        {"four-byte character and euro sign", "\U0001F600\u20ac", "??", "\U0001F600\u20ac"},
        {"Latin-1 bytes are not UTF-8", "\xE9t\xE9.bin", "\xE9t\xE9.bin", "\\xE9t\\xE9.bin"},
        {"ASCII control bytes", "a\x1b[31m\x07\x7f", "a\x1b[31m\x07\x7f", "a\\x1B[31m\\x07\\x7F"},
        {"C1 control as UTF-8", "x\xC2\x9By", "x\xC2\x9By", "x\\xC2\\x9By"},
        {"lone continuation bytes", "\x9B\x80\xBF", "\x9B\x80\xBF", "\\x9B\\x80\\xBF"},
        {"sequence cut short at the end", "ab\xE6\x97", "ab\xE6\x97", "ab\\xE6\\x97"},
        {"sequence cut short by ASCII", "\xE6\x97z", "\xE6\x97z", "\\xE6\\x97z"},
        {"valid character after a stray lead byte", "\xC3\xC3\xA9", "\xC3\x82", "\\xC3\u00e9"},
        {"overlong slash", "\xC0\xAF", "\xC0\xAF", "\\xC0\\xAF"},
        {"overlong three-byte form", "\xE0\x80\xAF", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"largest code point", "\xF4\x8F\xBF\xBF", "?", "\xF4\x8F\xBF\xBF"},
        {"right-to-left override", "a\u202Eb", "a?b", "a\\xE2\\x80\\xAEb"},
        {"zero-width space", "a\u200Bb", "a?b", "a\\xE2\\x80\\x8Bb"},
    };
    return cases;
}

// Valid UTF-8 can still be escaped in messages: the right-to-left override is one '?' on the
// screen but three escaped bytes in the message.
TEST(NameText, ScreenBytesAndMessageText) {
    for (const NameCase& c : NameCases()) {
        EXPECT_EQ(NameToScreenBytes(c.name), c.screen) << c.what;
        EXPECT_EQ(PrintableName(c.name), c.message) << c.what;
    }
}

TEST(NameText, EveryByteAloneIsKeptOnScreenAndEscapedInMessagesUnlessPrintableAscii) {
    // Starts at 1 because a file name cannot hold a zero byte.
    for (int b = 1; b < 256; ++b) {
        const std::string name(1, static_cast<char>(b));
        EXPECT_EQ(NameToScreenBytes(name), name) << b;
        const bool printable = b >= 0x20 && b < 0x7F;
        // An escape is four characters, such as \x7F. The backslash itself counts as printable and
        // stays a single character.
        EXPECT_EQ(PrintableName(name).size(), printable ? 1u : 4u) << b;
    }
}

TEST(NameText, TitlesCountCharactersAndNeverSplitASequence) {
    struct Case {
        std::string path;
        std::string shown;
    };
    const std::vector<Case> cases = {
        // 34 characters in 35 bytes: shown whole.
        {"/exactly/thirty-four/charact\u00e9rs.bi", "/exactly/thirty-four/charact\x82rs.bi"},
        // 35 characters: the directories are cut as for ASCII.
        {"/exactly/thirty-five/charact\u00e9rs.bin", "/exactly/.../charact\x82rs.bin"},
        // A name of 30 two-byte letters: "..." and its last 17 characters.
        {"/tools/" + Repeat("\u00e9", 30) + ".dat",
         "/tools/..." + std::string(13, '\x82') + ".dat"},
        // Letters without glyphs count one cell each.
        {"/\u0434\u0430\u043d\u043d\u044b\u0435/\u043f\u0440\u043e\u0435\u043a\u0442\u044b/"
         "alpha/build/output/firmware.bin",
         "/\?\?\?\?\?\?/\?\?\?\?\?\?\?/.../firmware.bin"},
    };
    for (const Case& c : cases) {
        const std::string shown = PaneTitle(c.path);
        EXPECT_EQ(shown, c.shown) << c.path;
        // PaneTitle returns one byte per cell, so size() is the width on the screen.
        EXPECT_LE(shown.size(), 34u) << c.path;
    }
}

TEST(NameText, TitleRowsShowTheDecodedNames) {
    ScratchFolder dir;
    const std::string a = dir.Write("\u00e9-\u00fcn\u00ef.bin", "abc");
    const std::string b = dir.Write("\u65e5\u672c.bin", "abd");
    const HeadlessResult run = RunZrv(a, b, KeysThenQuit({}));
    ASSERT_EQ(run.exit_code, 0);
    const TextScreen& screen = ScreenBeforeLastKey(run);
    const std::string upper = dir.path + "/\x82-\x81n\x8B.bin";
    const std::string lower = dir.path + "/??.bin";
    // The name and its slash take 10 cells, so the folder's path may have at most 24; a longer one
    // would be cut in the title and the rows below could not match. It also keeps 38 - size() from
    // wrapping around.
    ASSERT_LE(upper.size(), 34u);
    // Each title is followed by blanks: no cell holds a piece of a UTF-8 sequence.
    EXPECT_EQ(RowText(screen, 0, 0, 37), upper + std::string(38 - upper.size(), ' '));
    EXPECT_EQ(RowText(screen, 12, 0, 37), lower + std::string(38 - lower.size(), ' '));
}

TEST(NameText, SearchBoxHeadingCutsAfterWholeCharacters) {
    ScratchFolder dir;
    // 60 characters but 120 bytes, so a cut that counted bytes would keep too few letters or split
    // one.
    const std::string long_name = Repeat("\u00fc", 60);
    struct Case {
        std::string name;
        std::string heading;  // columns 7 to 69 of the heading row
    };
    // The heading has 63 cells. "Search ", nine characters and " for" make 20, leaving 43 blanks;
    // the long name is cut to 52, since 7 + 52 + 4 = 63.
    const std::vector<Case> cases = {
        {"\u00e9-\u00fcn\u00ef.bin", "Search \x82-\x81n\x8B.bin for" + std::string(63 - 20, ' ')},
        {long_name, "Search " + std::string(52, '\x81') + " for"},
    };
    const std::string b = dir.Write("b", "xyz");
    for (const Case& c : cases) {
        const HeadlessResult run = RunScript(dir.Write(c.name, "xyz"), b, "F7 @box Esc F10");
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(RowText(run.screen_at("box"), 8, 7, 69), c.heading);
        // The box's right border, which a heading one cell too long would overwrite. CharAt takes
        // the column first, RowText the row.
        EXPECT_EQ(CharAt(run.screen_at("box"), 70, 8), 0xBA);
    }
}

TEST(NameText, SearchingBoxCentresTheDecodedName) {
    ScratchFolder dir;
    const std::vector<uint8_t> upper = CountingBytes(5000);
    std::vector<uint8_t> lower = upper;
    // Flipping one bit makes this the only difference, far enough in that the search is polled and
    // its box captured before it ends.
    lower[4000] ^= 1;
    const std::string a = dir.Write("\u00e9-\u00fcn\u00ef.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    const HeadlessResult run = RunZrv(a, b, KeysThenQuit({'+'}));
    ASSERT_EQ(run.exit_code, 0);
    // front() on an empty vector is undefined, so the test must stop here if no screen was
    // captured.
    ASSERT_FALSE(run.at_poll.empty());
    // 9 characters on columns 32 to 43: (12 - 9) / 2 = 1 blank before them.
    EXPECT_EQ(RowText(run.at_poll.front(), 11, 32, 43), " \x82-\x81n\x8B.bin  ");
}

TEST(NameText, StartUpMessagesWriteValidNamesAsTheyAre) {
    ScratchFolder dir;
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"\u65e5\u672c.bin", "\u65e5\u672c.bin"},
        {"\u00e9\xE9\x1b.bin", "\u00e9\\xE9\\x1B.bin"},
    };
    for (const Case& c : cases) {
        // Neither file exists, and the exact match below also requires that only the first is
        // reported. The names are relative to dir.path, yet the message gives the full path.
        const BinaryRun run = RunBinary({c.name, "b"}, dir.path);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.error_output, "File not found " + dir.path + "/" + c.shown + "\n");
    }
}

}  // namespace
