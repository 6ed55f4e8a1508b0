// The byte editor (F4): the value the keys make, the one byte written at the cursor's offset,
// Esc that changes nothing, and the cells and cursor while it edits.
#include "commands/byte_editor.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "program_state.h"
#include "support/file_times.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "system/number_text.h"

namespace {

// The cursor goes to offset 18 (line 2, column 2) of both files, where the first file holds 30h.
const std::vector<KeyCode> kToOffset18 = {key::Down, key::Right, key::Right};
// The three moves end on the pane's second line: with 16 bytes a line and the first line on row 1,
// offset 18 = 16 + 2 is row 1 + 1 = 2, column 2. The first file holds 1Eh + 12h = 30h there and
// the second 60h + 12h = 72h, so the two files can be told apart at this offset. Change the moves
// and these three constants together.
constexpr int64_t kOffset = 18;
constexpr int kRow = 2;
constexpr int kCol = 2;
// Finer than a second, in the 100 ns steps that Windows keeps too.
constexpr timespec kOldTime = {1000000000, 123456700};

// The member order matters: the folder has to exist and both byte vectors have to be filled before
// a and b are written from them. The vectors stay as the record of what the files held at the
// start.
struct Files {
    ScratchFolder dir;
    std::vector<uint8_t> first = CountingBytes(64, 0x1E);
    std::vector<uint8_t> second = CountingBytes(64, 0x60);
    std::string a = dir.Write("a", first);
    std::string b = dir.Write("b", second);
    Files() {
        // Both files get an old time once they are written, so that a later write shows as a
        // changed time even when it puts back the same byte.
        SetMTime(a, kOldTime);
        SetMTime(b, kOldTime);
    }
};

// Builds the whole run: the moves to offset 18, F4, the editor's own keys, the key that closes the
// editor, then F10 to quit. Since F10 comes last, the screen before the last key is the one the
// closed editor left behind.
std::vector<HeadlessKey> EditScript(const std::vector<KeyCode>& editor_keys, KeyCode last) {
    std::vector<KeyCode> codes = kToOffset18;
    codes.push_back(key::F4);
    codes.insert(codes.end(), editor_keys.begin(), editor_keys.end());
    codes.push_back(last);
    codes.push_back(key::F10);
    std::vector<HeadlessKey> keys;
    for (KeyCode code : codes) keys.push_back(HeadlessKey{code, false});
    return keys;
}

TEST(ByteEditor, TheKeysMakeTheByteAndEnterWritesItAtTheCursor) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        uint8_t value;
    };
    // Each case starts from 30h with the high digit active, and a hex digit replaces one nibble
    // and passes the turn to the other. So 7, 1, 2 gives 70h, 71h, 21h, and Left, 5, Left, 6 gives
    // 35h, then 36h. A character replaces the whole byte: z makes 7Ah, and a 4 after Tab back
    // makes 4Ah.
    const std::vector<Case> cases = {
        {"7 then 1", {'7', '1'}, 0x71},
        {"7 alone changes the high digit", {'7'}, 0x70},
        {"a third digit goes to the high digit again", {'7', '1', '2'}, 0x21},
        {"lower-case digits", {'a', 'b'}, 0xAB},
        {"Right switches to the low digit", {key::Right, '5'}, 0x35},
        {"Left switches between the digits", {key::Left, '5', key::Left, '6'}, 0x36},
        {"other keys are ignored", {'g', key::F1, key::Down, ' ', '7'}, 0x70},
        {"Tab then z", {key::Tab, 'z'}, 0x7A},
        {"Tab then Backspace", {key::Tab, key::Backspace}, 0x08},
        {"the character mode ignores extended keys", {key::Tab, key::Left, key::F1, 'q'}, 0x71},
        {"Tab back keeps the nibble", {'7', key::Tab, key::Tab, '1'}, 0x71},
        {"a digit after the character mode", {key::Tab, 'z', key::Tab, '4'}, 0x4A},
        {"Enter alone writes the byte back", {}, 0x30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh files for each case, since the Enter of the case before has changed the byte.
        Files f;
        const HeadlessResult result = RunZrv(f.a, f.b, EditScript(c.keys, key::Enter));
        ASSERT_EQ(result.exit_code, 0);
        std::vector<uint8_t> expected = f.first;
        // The whole file is compared, so a write at another offset or a changed length fails as
        // well as a wrong value.
        expected[kOffset] = c.value;
        EXPECT_EQ(f.dir.Read("a"), expected);
        EXPECT_EQ(f.dir.Read("b"), f.second);
        // Every Enter writes, so the time is that of the write.
        EXPECT_FALSE(SameTime(MTimeOf(f.a), kOldTime));
        EXPECT_TRUE(SameTime(MTimeOf(f.b), kOldTime));

        // The pane shows the new byte at once, and browsing goes on.
        const TextScreen& after = ScreenBeforeLastKey(result);
        EXPECT_EQ(CharAt(after, CharCol(kCol), kRow), c.value);
        EXPECT_EQ(RowText(after, kRow, HexCol(kCol), HexCol(kCol) + 1), HexByte(c.value));
        EXPECT_EQ(after.cursor_shape, CursorShape::Hidden);
        EXPECT_EQ(RowText(after, 24), FunctionKeyBarText(KeyBar::Normal));
        EXPECT_EQ(result.state->ModalState, Modal::Browsing);
    }
}

TEST(ByteEditor, EscWritesNothingAndGivesTheScreenBack) {
    // Esc comes at once, after two digits, from the character mode, and from the digits after a
    // change made in the character mode.
    const std::vector<std::vector<KeyCode>> scripts = {
        {}, {'7', '1'}, {key::Tab, 'z'}, {'7', key::Tab, key::Backspace, key::Tab}};
    for (const std::vector<KeyCode>& keys : scripts) {
        SCOPED_TRACE(keys.size());
        Files f;
        HeadlessConfig config;
        config.args = {"zrv", f.a, f.b};
        config.keys = EditScript(keys, key::Esc);
        // Shared ownership, because the hook below is moved away with the config while the count
        // is still read here after the run.
        auto writable_opens = std::make_shared<int>(0);
        config.adjust_file_ops = [writable_opens](FileOps& ops) {
            // The real function is copied out before ops.open is replaced; calling through
            // ops.open inside the wrapper would call the wrapper itself without end.
            auto real_open = ops.open;
            ops.open = [writable_opens, real_open](const char* path, FileAccess access,
                                                   FileHandle* handle, FileFailure* failure) {
                // Counted before the real open runs, so an attempt that fails counts too.
                if (access != FileAccess::Read) ++*writable_opens;
                return real_open(path, access, handle, failure);
            };
        };
        const HeadlessResult result = RunHeadless(std::move(config));
        ASSERT_EQ(result.exit_code, 0);
        EXPECT_EQ(*writable_opens, 0);
        EXPECT_EQ(f.dir.Read("a"), f.first);
        EXPECT_TRUE(SameTime(MTimeOf(f.a), kOldTime));
        // The screen after Esc is the one before F4, cell for cell.
        const size_t before_f4 = kToOffset18.size();
        // at_wait[i] is the screen while key i, counted from 0, was awaited. Keys 0 to 2 are the
        // moves, so index 3 is the wait for F4.
        EXPECT_TRUE(ScreenBeforeLastKey(result) == result.at_wait[before_f4]);
    }
}

TEST(ByteEditor, HighlightsTheThreeCellsAndPutsTheCursorOnTheCellThatTypes) {
    Files f;
    const HeadlessResult result = RunZrv(
        f.a, f.b, EditScript({'7', key::Right, key::Tab, 'z', key::Tab, key::Right}, key::Esc));
    ASSERT_EQ(result.exit_code, 0);
    const ProgramState& s = *result.state;
    const size_t first = kToOffset18.size() + 1;  // waiting for the editor's first key
    struct Wait {
        const char* what;
        int cursor_col;
        std::string hex;  // the two digit cells
        uint8_t ch;       // the character cell
    };
    // One entry for each wait: six editor keys give seven, the last being the wait for Esc. Tab
    // back returns to the digit that was active before the character mode, here the high one
    // because Right had left the low digit after the 7.
    const std::vector<Wait> waits = {
        {"open: the high digit", HexCol(kCol), "30", 0x30},
        {"after 7: the low digit", HexCol(kCol) + 1, "70", 0x70},
        {"after Right: the high digit", HexCol(kCol), "70", 0x70},
        {"after Tab: the character", CharCol(kCol), "70", 0x70},
        {"after z", CharCol(kCol), "7A", 'z'},
        {"after Tab: the high digit again", HexCol(kCol), "7A", 'z'},
        {"after Right: the low digit", HexCol(kCol) + 1, "7A", 'z'},
    };
    for (size_t i = 0; i < waits.size(); ++i) {
        const Wait& w = waits[i];
        SCOPED_TRACE(w.what);
        const TextScreen& screen = result.at_wait[first + i];
        for (int col : {HexCol(kCol), HexCol(kCol) + 1, CharCol(kCol)}) {
            EXPECT_EQ(AttrAt(screen, col, kRow), s.scheme.AttrEditCell) << col;
        }
        // Cells beside the edited ones, to catch a highlight that spreads beyond the byte.
        for (int col : {HexCol(kCol) - 3, HexCol(kCol) + 3, CharCol(kCol) + 1}) {
            EXPECT_NE(AttrAt(screen, col, kRow), s.scheme.AttrEditCell) << col;
        }
        EXPECT_EQ(RowText(screen, kRow, HexCol(kCol), HexCol(kCol) + 1), w.hex);
        EXPECT_EQ(CharAt(screen, CharCol(kCol), kRow), w.ch);
        EXPECT_EQ(screen.cursor_col, w.cursor_col);
        EXPECT_EQ(screen.cursor_row, kRow);
        EXPECT_EQ(screen.cursor_shape, CursorShape::Line);
        EXPECT_EQ(RowText(screen, 24), FunctionKeyBarText(KeyBar::NumbersOnly));
    }
    const TextScreen& after = ScreenBeforeLastKey(result);
    EXPECT_EQ(after.cursor_shape, CursorShape::Hidden);
    EXPECT_EQ(RowText(after, 24), FunctionKeyBarText(KeyBar::Normal));
    EXPECT_EQ(s.ModalState, Modal::Browsing);
}

// The lower pane active: the second file is the one written, at its own cursor's offset.
TEST(ByteEditor, WritesTheActivePanesFile) {
    Files f;
    const HeadlessResult result = RunZrv(f.a, f.b,
                                         KeysThenQuit({key::Tab, key::Enter, key::Down, key::Down,
                                                       key::End, key::F4, 'c', '3', key::Enter}));
    ASSERT_EQ(result.exit_code, 0);
    std::vector<uint8_t> expected = f.second;
    expected[47] = 0xC3;  // sync off: only the lower cursor went to line 2, column 15
    EXPECT_EQ(f.dir.Read("b"), expected);
    EXPECT_EQ(f.dir.Read("a"), f.first);
    EXPECT_TRUE(SameTime(MTimeOf(f.a), kOldTime));
}

}  // namespace
