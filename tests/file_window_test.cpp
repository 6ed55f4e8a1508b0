// File windows, clamping, the scroll-bar thumb and MovePaneTo.
#include "view/file_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/session.h"
#include "system/number_text.h"

namespace {

// Each test opens two scratch files in a headless session, acts on a pane and compares its state
// and the text screen with worked numbers. Most set the pane's offsets directly and then call the
// drawing or moving function. A page is 11 lines of 16 bytes, 176 in all, so the last top offset
// of a 1000-byte file is 824. LoadAndDrawPane reads the file only when the page leaves the window
// in memory, while RereadPaneWindow reads it regardless; changing or cutting the file under an
// open session tells the two apart.
constexpr PaneId kUpper = kUpperPane;

TEST(FileWindow, WindowIsReReadOnlyWhenThePageLeavesIt) {
    ScratchFolder dir;
    const auto bytes = CountingBytes(100000, 7);
    auto session = OpenSession(dir.Write("a", bytes), dir.Write("b", "x"));
    ProgramState& s = session->state();
    PaneState& pane = s.view.pane[kUpper];
    struct Step {
        int64_t top;
        int64_t base;
    };
    // A re-read starts 16,000 bytes before the page, or at 0 if that would be negative: 50,000
    // gives 34,000 and 65,900 gives 49,900. The page at 60,000 still lies inside the window read
    // from 34,000, so the base must not move. The steps depend on their order, as each starts from
    // the window the one before it left.
    for (const Step& step :
         {Step{50000, 34000}, Step{60000, 34000}, Step{65900, 49900}, Step{0, 0}}) {
        pane.TopOffset = step.top;
        LoadAndDrawPane(s, kUpper);
        EXPECT_EQ(pane.WindowBase, step.base) << "top " << step.top;
        // The first data line shows the file's bytes at TopOffset.
        const uint8_t expected = bytes[static_cast<size_t>(step.top)];
        EXPECT_EQ(CharAt(s.screen, CharCol(0), 1), expected);
    }
}

TEST(FileWindow, TopOffsetIsClampedToTheFile) {
    ScratchFolder dir;
    auto session =
        OpenSession(dir.Write("a", CountingBytes(1000)), dir.Write("b", CountingBytes(100)));
    ProgramState& s = session->state();
    struct Case {
        PaneId pane;
        int64_t asked;
        int64_t shown;
    };
    // The upper file's last page starts at 1000 - 176 = 824, so 900 is pulled back to it and 500
    // stays. The lower file is shorter than a page: 100 - 176 is negative, and the top has to end
    // at 0, not at -76.
    for (const Case& c : {Case{kUpper, -5, 0}, Case{kUpper, 900, 824}, Case{kUpper, 500, 500},
                          Case{kLowerPane, 50, 0}}) {
        s.view.pane[c.pane].TopOffset = c.asked;
        LoadAndDrawPane(s, c.pane);
        EXPECT_EQ(s.view.pane[c.pane].TopOffset, c.shown) << c.asked;
    }
}

TEST(FileWindow, ThumbRowsAndThumbSteps) {
    ScratchFolder dir;
    auto session =
        OpenSession(dir.Write("a", CountingBytes(1000)), dir.Write("b", CountingBytes(177)));
    ProgramState& s = session->state();
    // (1000 - 176) / 8 = 103 bytes of scrolling for each of the eight moves the thumb can make
    // from row 2 to row 10.
    EXPECT_EQ(s.view.pane[kUpper].ThumbStep, 103);
    EXPECT_EQ(s.view.pane[kLowerPane].ThumbStep, 0);  // (177 - 176) / 8 rounds to 0
    struct Case {
        PaneId pane;
        int64_t top;
        int row;
    };
    // The row is the track's first row plus TopOffset / ThumbStep: 412 / 103 = 4 gives row 6 and
    // 824 / 103 = 8 gives row 10. The lower pane's step is 0 and cannot divide anything, so its
    // two possible offsets take the two ends of the track: 0 gives row 14, 1 gives row 22.
    for (const Case& c : {Case{kUpper, 0, 2}, Case{kUpper, 412, 6}, Case{kUpper, 824, 10},
                          Case{kLowerPane, 0, 14}, Case{kLowerPane, 1, 22}}) {
        s.view.pane[c.pane].TopOffset = c.top;
        LoadAndDrawPane(s, c.pane);
        EXPECT_EQ(s.view.pane[c.pane].ThumbRow, c.row) << c.top;
        EXPECT_EQ(CharAt(s.screen, 0, c.row), 254);
        // Exactly one thumb in the pane's track.
        int thumbs = 0;
        for (int row = s.geo.FirstRow[c.pane]; row <= s.geo.LastRow[c.pane]; ++row) {
            // A true comparison adds 1. A thumb left standing from the previous case would make
            // the sum 2, so a redraw must also restore the track.
            thumbs += CharAt(s.screen, 0, row) == 254;
        }
        EXPECT_EQ(thumbs, 1);
    }
}

TEST(FileWindow, OneByteFileKeepsTheThumbAtTheTopAndNegativeThumbStep) {
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("a", "Z"), dir.Write("b", "Z"));
    ProgramState& s = session->state();
    // Offset 0 is the only top this file allows, and the negative step must not push the thumb out
    // of the track's first row.
    EXPECT_EQ(s.view.pane[kUpper].ThumbRow, 2);
    EXPECT_EQ(s.view.pane[kUpper].ThumbStep, -22);  // (1 - 176) / 8 = -21.875
}

TEST(FileWindow, MovePaneToShowsTheTargetAtTheTopOrOnTheLastPage) {
    ScratchFolder dir;
    auto session =
        OpenSession(dir.Write("a", CountingBytes(1000)), dir.Write("b", CountingBytes(1000)));
    ProgramState& s = session->state();
    struct Case {
        int64_t target;
        int64_t top;
        int64_t under_cursor;
    };
    // A target in the last page cannot stand at the top, so the cursor goes to it instead: 900 -
    // 824 = 76 is the fifth line, cell 12. A target past the end becomes the last byte, 999.
    for (const Case& c :
         {Case{300, 300, 300}, Case{900, 824, 900}, Case{5000, 824, 999}, Case{0, 0, 0}}) {
        s.view.pane[kUpper].TargetOffset = c.target;
        MovePaneTo(s, kUpper);
        EXPECT_EQ(s.view.pane[kUpper].TopOffset, c.top) << c.target;
        EXPECT_EQ(OffsetUnderCursor(s, kUpper), c.under_cursor) << c.target;
    }
}

TEST(FileWindow, ShrunkFileShowsWhatTheLastReadGaveAndNothingElse) {
    ScratchFolder dir;
    const std::string name = dir.Write("a", CountingBytes(100000, 1));
    auto session = OpenSession(name, dir.Write("b", "x"));
    ProgramState& s = session->state();
    // The cut is made through the name while the pane holds the file open. The pane keeps using
    // the size from start-up; with the new size, 60,000 would be clamped to 40,000 - 176 = 39,824.
    ASSERT_EQ(::truncate(name.c_str(), 40000), 0);
    s.view.pane[kUpper].TopOffset = 60000;  // leaves the window: re-read from 44,000
    LoadAndDrawPane(s, kUpper);
    EXPECT_EQ(s.view.pane[kUpper].WindowFill, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CharAt(s.screen, HexCol(i), 1), ' ');
    // Back near the start the bytes that still exist are shown.
    s.view.pane[kUpper].TopOffset = 39990;
    // 39,990 lies before the window's base of 44,000, which forces another read. The file's last
    // ten bytes, 39,990 to 39,999, fill cells 0 to 9.
    LoadAndDrawPane(s, kUpper);
    EXPECT_EQ(CharAt(s.screen, CharCol(0), 1), static_cast<uint8_t>(1 + 39990));
    EXPECT_EQ(CharAt(s.screen, HexCol(10), 1), ' ');  // offset 40,000 is gone
}

TEST(FileWindow, FailedReReadIsFatal) {
    ScratchFolder dir;
    HeadlessConfig config;
    config.args = {"zrv", dir.Write("a", CountingBytes(100000)), dir.Write("b", "x")};
    // Ctrl-End causes the distant read and Enter dismisses the message. Without a failure, Enter
    // and F10 would act as ordinary browsing keys and the run would end with code 0.
    config.keys = Keys({key::CtrlEnd, key::Enter, key::F10});
    // Reads far into a file fail; start-up reads only from offset 0.
    config.adjust_file_ops = [](FileOps& ops) {
        // The original function is copied before it is replaced and captured by value, so the new
        // one can pass reads on without calling itself.
        auto real_read = ops.read;
        ops.read = [real_read](FileHandle handle, void* buffer, int64_t count,
                               FileFailure* failure) -> int64_t {
            // Seeking by 0 from the current position only reports where the next read would start;
            // it moves nothing.
            if (::lseek(Fd(handle), 0, SEEK_CUR) >= 10000) {
                *failure = FailureFromErrno(EIO);
                return -1;
            }
            return real_read(handle, buffer, count, failure);
        };
    };
    const HeadlessResult result = RunHeadless(std::move(config));
    EXPECT_EQ(result.exit_code, 3);
}

// What is done to the name on disk while the pane holds its file open. An open POSIX handle keeps
// its file in both changed cases.
enum class NameChange { None, Replaced, Removed };

// The pane's name reopened in each mode, the name left as it was or made to lead elsewhere.
TEST(PaneFileByName, ReopenTakesOnlyTheFileThePaneShows) {
    struct Case {
        const char* what;
        OpenMode mode;
        NameChange change;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"the same file, to read", OpenMode::Read, NameChange::None, true},
        {"the same file, to write", OpenMode::ReadWrite, NameChange::None, true},
        {"another file under the name, to read", OpenMode::Read, NameChange::Replaced, false},
        {"another file under the name, to write", OpenMode::ReadWrite, NameChange::Replaced, false},
        {"the name removed", OpenMode::Read, NameChange::Removed, false},
        {"the mode that would empty it", OpenMode::Write, NameChange::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        const auto bytes = CountingBytes(3000, 9);
        const std::string name = dir.Write("a.bin", bytes);
        auto session = OpenSession(name, dir.Write("b.bin", "x"));
        ProgramState& s = session->state();
        const FileHandle pane_handle = s.view.file[kUpper].file.handle;
        // The twin holds the same bytes: only its identity differs.
        if (c.change == NameChange::Replaced) {
            // The rename puts the twin under the pane's name, so comparing contents or sizes could
            // not tell the files apart.
            ASSERT_EQ(std::rename(dir.Write("twin.bin", bytes).c_str(), name.c_str()), 0);
        }
        if (c.change == NameChange::Removed) {
            ASSERT_EQ(std::remove(name.c_str()), 0);
        }

        DiskFile out;
        EXPECT_EQ(ReopenPaneFile(s, kUpper, out, c.mode), c.opens);
        EXPECT_EQ(out.is_open, c.opens);
        // A refusal must leave no pending error behind, even where the name no longer exists.
        EXPECT_EQ(s.files.IoResult, 0);
        EXPECT_TRUE(s.view.file[kUpper].file.is_open);
        EXPECT_EQ(s.view.file[kUpper].file.handle, pane_handle);
        if (c.opens) {
            // The reopened file has a handle of its own, so closing it below leaves the pane's
            // handle usable.
            EXPECT_NE(out.handle, pane_handle);
            uint8_t first = 0;
            EXPECT_EQ(ReadBlock(s.files, out, &first, 1), 1);
            EXPECT_EQ(first, bytes[0]);
            const int access = ::fcntl(Fd(out.handle), F_GETFL) & O_ACCMODE;
            EXPECT_EQ(access, c.mode == OpenMode::Read ? O_RDONLY : O_RDWR);
            CloseFile(s.files, out);
        }
        if (c.change == NameChange::None) {
            // This also covers the refused Write mode: the refusal has to come before the open,
            // which would already have emptied the file.
            EXPECT_EQ(dir.Read("a.bin"), bytes);
        }
    }
}

// A byte changed on disk inside the window: the usual redraw keeps the old byte, the forced
// re-read shows the new one and keeps the window and the page where they were.
TEST(FileWindow, ForcedReReadShowsAByteChangedInsideTheWindow) {
    ScratchFolder dir;
    const auto bytes = CountingBytes(100000, 7);
    const std::string name = dir.Write("a", bytes);
    auto session = OpenSession(name, dir.Write("b", "x"));
    ProgramState& s = session->state();
    PaneState& pane = s.view.pane[kUpper];
    pane.TopOffset = 50000;
    LoadAndDrawPane(s, kUpper);
    ASSERT_EQ(pane.WindowBase, 34000);
    struct Case {
        int64_t offset;
        int row;
        int col;
    };
    // The cells follow from the distance to the top, 50,000: 17 is one line and one cell, and 175
    // = 10 * 16 + 15 is the page's last cell, row 11.
    for (const Case& c : {Case{50000, 1, 0}, Case{50017, 2, 1}, Case{50175, 11, 15}}) {
        SCOPED_TRACE(c.offset);
        const uint8_t old_byte = bytes[static_cast<size_t>(c.offset)];
        // Inverting all bits guarantees a different value: the byte at 50,000 goes from 57h to
        // A8h.
        const uint8_t new_byte = static_cast<uint8_t>(~old_byte);
        const int fd = ::open(name.c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, &new_byte, 1, c.offset), 1);
        ::close(fd);
        LoadAndDrawPane(s, kUpper);
        EXPECT_EQ(CharAt(s.screen, CharCol(c.col), c.row), old_byte);
        RereadPaneWindow(s, kUpper);
        EXPECT_EQ(CharAt(s.screen, CharCol(c.col), c.row), new_byte);
        EXPECT_EQ(RowText(s.screen, c.row, HexCol(c.col), HexCol(c.col) + 1), HexByte(new_byte));
        EXPECT_EQ(pane.WindowBase, 34000);
        EXPECT_EQ(pane.TopOffset, 50000);
    }
}

TEST(FileWindow, FailedForcedReReadIsFatal) {
    ScratchFolder dir;
    // The flag is shared with the read function, so start-up can read normally and the failure can
    // be switched on afterwards.
    auto fail = std::make_shared<bool>(false);
    HeadlessConfig config;
    config.args = {"zrv", dir.Write("a", CountingBytes(1000)), dir.Write("b", "x")};
    config.keys = Keys({key::Enter});  // dismisses the message
    config.adjust_file_ops = [fail](FileOps& ops) { FailReadsWhile(ops, fail); };
    auto session = StartHeadlessSession(std::move(config));
    ASSERT_FALSE(session->ended);
    *fail = true;
    // The fatal message ends the program, which unwinds a headless session to its caller.
    EXPECT_ANY_THROW(RereadPaneWindow(session->state(), kUpper));
    ASSERT_FALSE(session->result.at_wait.empty());
    const TextScreen& shown = session->result.at_wait.back();
    const int h = session->state().geo.HalfRows;
    bool disk_error = false;
    for (int row = 0; row < shown.rows; ++row) {
        disk_error = disk_error || RowText(shown, row).find("Disk I/O error") != std::string::npos;
    }
    EXPECT_TRUE(disk_error);
    EXPECT_EQ(RowText(shown, h - 4).find("Warning"), std::string::npos);  // the fatal form
    // The message took one key, and nothing waited for another after it.
    EXPECT_EQ(session->result.keys_used, 1u);
}

}  // namespace
