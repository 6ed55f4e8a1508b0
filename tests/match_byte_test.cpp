// The match command (Shift-F4): the byte shown at the same screen place copied into the active
// file, and nothing opened when there is nothing to copy.
#include "commands/match_byte.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "program_state.h"
#include "support/file_times.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "view/file_window.h"

namespace {

// Finer than a second, in the 100 ns steps that Windows keeps too.
constexpr timespec kOldTime = {1000000000, 123456700};

// Counts the opens for writing and the writes of every kind.
struct WriteSpy {
    int writable_opens = 0;
    int writes = 0;
};

HeadlessResult RunCounting(const std::string& a, const std::string& b,
                           std::vector<HeadlessKey> keys, const std::shared_ptr<WriteSpy>& spy) {
    HeadlessConfig config;
    config.args = {"zrv", a, b};
    config.keys = std::move(keys);
    config.adjust_file_ops = [spy](FileOps& ops) {
        auto real_open = ops.open;
        ops.open = [spy, real_open](const char* path, FileAccess access, FileHandle* handle,
                                    FileFailure* failure) {
            if (access != FileAccess::Read) ++spy->writable_opens;
            return real_open(path, access, handle, failure);
        };
        auto real_write_at = ops.write_at;
        ops.write_at = [spy, real_write_at](FileHandle handle, const void* buffer, int64_t count,
                                            int64_t offset, FileFailure* failure) {
            ++spy->writes;
            return real_write_at(handle, buffer, count, offset, failure);
        };
        auto real_write = ops.write;
        ops.write = [spy, real_write](FileHandle handle, const void* buffer, int64_t count,
                                      FileFailure* failure) {
            ++spy->writes;
            return real_write(handle, buffer, count, failure);
        };
    };
    return RunHeadless(std::move(config));
}

TEST(MatchByte, NothingIsOpenedWhenThereIsNothingToCopy) {
    struct Case {
        const char* what;
        std::vector<uint8_t> first;
        std::vector<uint8_t> second;
        std::string moves;  // key script
    };
    const std::vector<Case> cases = {
        {"the bytes are equal", CountingBytes(64), CountingBytes(64), "Down Right"},
        // Offset 40: the second file ends at 20, so its pane shows no byte there.
        {"the other pane shows no byte there", CountingBytes(64, 1), CountingBytes(20),
         "Down Down Right*8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const std::string a = dir.Write("a", c.first);
        const std::string b = dir.Write("b", c.second);
        SetMTime(a, kOldTime);
        SetMTime(b, kOldTime);
        auto spy = std::make_shared<WriteSpy>();
        const HeadlessResult result =
            RunCounting(a, b, ScriptSteps(c.moves + " @before S-F4 F10"), spy);
        ASSERT_EQ(result.exit_code, 0);
        EXPECT_EQ(spy->writable_opens, 0);
        EXPECT_EQ(spy->writes, 0);
        EXPECT_EQ(dir.Read("a"), c.first);
        EXPECT_TRUE(SameTime(MTimeOf(a), kOldTime));
        EXPECT_TRUE(SameTime(MTimeOf(b), kOldTime));
        // The screen before Shift-F4 and after it are the same.
        EXPECT_TRUE(result.screen_at("before") == ScreenBeforeLastKey(result));
    }
}

TEST(MatchByte, CopiesTheByteShownAtTheSamePlaceIntoTheActiveFile) {
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        int64_t active_offset;  // under the active cursor
        int64_t other_offset;   // of the byte the other pane shows at the same place
        bool upper_written;     // else the lower file is written
    };
    // The second file's bytes count up from 40h; the first file's from 0.
    const std::vector<Case> cases = {
        {"same offsets, upper pane active", {key::Down, key::Right, key::Right}, 18, 18, true},
        {"same offsets, lower pane active",
         {key::Down, key::Right, key::Right, key::Tab},
         18,
         18,
         false},
        // Sync off, the lower pane a page further on: the byte at the same place is 176 bytes on.
        {"lower pane a page on, upper active",
         {key::Enter, key::Tab, key::PgDn, key::Tab, key::Down, key::Right},
         17,
         193,
         true},
        {"lower pane a page on, lower active",
         {key::Enter, key::Tab, key::PgDn, key::Down, key::Right},
         193,
         17,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const std::vector<uint8_t> first = CountingBytes(400);
        const std::vector<uint8_t> second = CountingBytes(400, 0x40);
        const std::string a = dir.Write("a", first);
        const std::string b = dir.Write("b", second);
        std::vector<HeadlessKey> keys;
        for (KeyCode code : c.keys) keys.push_back(HeadlessKey{code, false});
        keys.push_back(HeadlessKey{key::ShiftF4, false});
        keys.push_back(HeadlessKey{key::F10, false});
        auto spy = std::make_shared<WriteSpy>();
        const HeadlessResult result = RunCounting(a, b, std::move(keys), spy);
        ASSERT_EQ(result.exit_code, 0);
        const ProgramState& s = *result.state;
        ASSERT_EQ(s.ActivePane, c.upper_written ? kUpperPane : kLowerPane);
        ASSERT_EQ(OffsetUnderCursor(s, s.ActivePane), c.active_offset);
        std::vector<uint8_t> expected_first = first;
        std::vector<uint8_t> expected_second = second;
        if (c.upper_written) {
            expected_first[c.active_offset] = second[c.other_offset];
        } else {
            expected_second[c.active_offset] = first[c.other_offset];
        }
        EXPECT_EQ(dir.Read("a"), expected_first);
        EXPECT_EQ(dir.Read("b"), expected_second);
        EXPECT_EQ(spy->writable_opens, 1);
        EXPECT_EQ(spy->writes, 1);

        // The place now shows as equal, with the cursor where it was.
        const TextScreen& after = ScreenBeforeLastKey(result);
        const PaneId active = s.ActivePane;
        const int col = s.view.pane[active].CursorCol;
        const int row = s.view.pane[active].CursorRow;
        const int other_row = row + s.geo.RowToOther[active];
        EXPECT_EQ(CharAt(after, CharCol(col), row), CharAt(after, CharCol(col), other_row));
        EXPECT_EQ(AttrAt(after, CharCol(col), row), s.scheme.AttrCursor);
        // Equal: the echo's colour, or the plain byte's where the other cursor stands elsewhere.
        const uint8_t other_attr = AttrAt(after, CharCol(col), other_row);
        EXPECT_TRUE(other_attr == s.scheme.AttrEcho || other_attr == s.scheme.AttrByte)
            << int{other_attr};
        EXPECT_EQ(s.ModalState, Modal::Browsing);
        EXPECT_EQ(RowText(after, 24), FunctionKeyBarText(KeyBar::Normal));
    }
}

}  // namespace
