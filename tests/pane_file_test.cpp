// Opening a file for a pane without ending the program, and putting it in the pane: the names
// kept, the refusals that leave everything as it was, and the pane showing the new file.
#include "view/pane_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "program_state.h"
#include "support/descriptors.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/session.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

// Asks the kernel about the number itself: F_GETFD fails with EBADF when nothing is open under it.
// A number taken again by a later open would count as open, so the check belongs right after the
// close.
bool DescriptorClosed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

bool ScreenShows(const TextScreen& screen, const std::string& text) {
    for (int row = 0; row < screen.rows; ++row) {
        if (RowText(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
}

// Counts thumb characters in column 0 from the pane's first row to its last, both included; the
// comparison adds 1 or 0.
int ThumbsInTrack(const ProgramState& s, PaneId p) {
    int thumbs = 0;
    for (int row = s.geo.FirstRow[p]; row <= s.geo.LastRow[p]; ++row) {
        thumbs += CharAt(s.screen, 0, row) == kThumbChar;
    }
    return thumbs;
}

// Opens one file under a roundabout name in both forms. Expanded must reduce it to the plain path,
// while AsTyped keeps the text as given.
TEST(PaneFile, NamesAreExpandedOrKeptAsTyped) {
    ScratchFolder dir;
    const std::string full = dir.Write("c.bin", "abc");
    ::mkdir(dir.Path("sub").c_str(), 0700);
    // The folder sub has to exist, because the system walks through it to resolve sub/.. when the
    // name is opened as typed.
    const std::string typed = dir.path + "/./sub/../c.bin";
    FileLayer files;
    struct Case {
        PathForm form;
        std::string full_path;
    };
    for (const Case& c : {Case{PathForm::Expanded, full}, Case{PathForm::AsTyped, typed}}) {
        FileSlot opened;
        ASSERT_EQ(OpenFileForPane(files, typed, c.form, opened), OpenOutcome::Opened);
        EXPECT_EQ(opened.OpenName, typed);
        EXPECT_EQ(opened.FullPath, c.full_path);
        EXPECT_EQ(opened.BareName, "c.bin");
        EXPECT_EQ(opened.FileSize, 3);
        EXPECT_TRUE(opened.file.is_open);
        struct stat info {};
        ASSERT_EQ(::stat(full.c_str(), &info), 0);
        EXPECT_TRUE(opened.SavedTime.valid);
        // The int64_t comes first so that the product is made in 64 bits whatever the width of
        // time_t.
        EXPECT_EQ(opened.SavedTime.modified_ns,
                  int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec);
        EXPECT_EQ(files.IoResult, 0);
        CloseFile(files, opened.file);
    }
}

// Every refusal leaves nothing open, IoResult at 0, and the panes, their files and the screen
// as they were.
TEST(PaneFile, RefusalsLeaveTheShownFilesAlone) {
    ScratchFolder dir;
    dir.Write("empty", "");
    ::mkfifo(dir.Path("fifo").c_str(), 0600);
    ::mkdir(dir.Path("folder").c_str(), 0700);
    const std::string good = dir.Write("good", "xyz");
    auto session = OpenSession(dir.Write("a", CountingBytes(500)), dir.Write("b", "b"));
    ProgramState& s = session->state();
    // Moves the upper pane to 176 first; at offset 0 a pane wrongly reset to its start would look
    // unchanged.
    ASSERT_TRUE(session->Press(key::PgDn));

    struct Case {
        const char* what;
        std::string name;
        PathForm form;
        OpenOutcome outcome;
        // Adjusts the file layer the open goes through (nullptr: the session's own as it is).
        void (*adjust)(FileOps& ops);
    };
    // A blocking read-only open of a FIFO without a writer waits until one appears, so opening
    // that case in the ordinary way would hang the test instead of failing it.
    const std::vector<Case> cases = {
        {"missing", dir.Path("nope"), PathForm::AsTyped, OpenOutcome::NotFound, nullptr},
        {"missing folder", dir.Path("no/such"), PathForm::Expanded, OpenOutcome::NotFound, nullptr},
        {"a folder", dir.Path("folder"), PathForm::AsTyped, OpenOutcome::NotFound, nullptr},
        {"a FIFO", dir.Path("fifo"), PathForm::AsTyped, OpenOutcome::NotFound, nullptr},
        {"a character device", "/dev/null", PathForm::AsTyped, OpenOutcome::NotFound, nullptr},
        {"empty", dir.Path("empty"), PathForm::AsTyped, OpenOutcome::NullFile, nullptr},
        {"a relative name with the current folder gone", "good", PathForm::Expanded,
         OpenOutcome::NotFound,
         [](FileOps& ops) {
             ops.current_directory = [](std::string*, FileFailure* failure) {
                 *failure = FailureFromErrno(ENOENT);
                 return false;
             };
         }},
        {"a file that cannot be measured", good, PathForm::AsTyped, OpenOutcome::NotFound,
         [](FileOps& ops) {
             // The open's own look at the file works; the next one, measuring it, fails.
             auto real_info = ops.info;
             // The replacement holds the shared pointer by value, so the counter lives on after
             // this function returns and copies of the replacement count together. A local
             // captured by reference would be gone by the time the open runs.
             auto calls = std::make_shared<int>(0);
             ops.info = [real_info, calls](FileHandle handle, FileInfo* info,
                                           FileFailure* failure) {
                 // Call 1 passes through and call 2 fails with EIO. By then a descriptor is
                 // already open, so this case checks that the refusal closes it.
                 if (++*calls == 2) {
                     *failure = FailureFromErrno(EIO);
                     return false;
                 }
                 return real_info(handle, info, failure);
             };
         }},
    };
    const ViewState view_before = s.view;
    const TextScreen screen_before = s.screen;
    // Counted after the session opened its own files, so the figure includes them and a leaked
    // descriptor shows as one more.
    const int descriptors_before = OpenDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, so a replaced call does not reach the next case. Cases without
        // an adjustment go through the session's own layer, whose IoResult is then the one checked
        // below.
        FileLayer adjusted;
        if (c.adjust != nullptr) c.adjust(adjusted.ops);
        FileLayer& files = c.adjust != nullptr ? adjusted : s.files;
        FileSlot opened;
        EXPECT_EQ(OpenFileForPane(files, c.name, c.form, opened), c.outcome);
        EXPECT_FALSE(opened.file.is_open);
        EXPECT_EQ(files.IoResult, 0);
        EXPECT_EQ(OpenDescriptors(), descriptors_before);
        for (PaneId p : {kUpperPane, kLowerPane}) {
            EXPECT_EQ(s.view.file[p].file.handle, view_before.file[p].file.handle);
            EXPECT_TRUE(s.view.file[p].file.is_open);
            EXPECT_EQ(s.view.file[p].FullPath, view_before.file[p].FullPath);
            EXPECT_EQ(s.view.pane[p].TopOffset, view_before.pane[p].TopOffset);
        }
        EXPECT_EQ(s.view.WindowBuffer, view_before.WindowBuffer);
        EXPECT_TRUE(s.screen == screen_before);
    }
}

TEST(PaneFile, InstalledFileIsShownFromItsStartUnderItsTitle) {
    ScratchFolder dir;
    const std::string long_name = dir.Write(std::string(40, 'n') + ".bin", CountingBytes(5000));
    auto session = OpenSession(long_name, dir.Write("b.bin", CountingBytes(5000, 100)));
    ProgramState& s = session->state();
    // Two pages down make the top 352, and the upper cursor ends one line down and two bytes in,
    // at 352 + 16 + 2 = 370. None of that may survive in the upper pane after the install.
    for (KeyCode k : {key::PgDn, key::PgDn, key::Down, key::Right, key::Right}) {
        ASSERT_TRUE(session->Press(k));
    }
    const PaneState lower_before = s.view.pane[kLowerPane];
    const std::string lower_title = RowText(s.screen, s.geo.TitleRow[kLowerPane], 0, 34);
    const int old_fd = Fd(s.view.file[kUpperPane].file.handle);

    const std::string name = dir.Write("c.bin", CountingBytes(700, 200));
    FileSlot opened;
    ASSERT_EQ(OpenFileForPane(s.files, name, PathForm::AsTyped, opened), OpenOutcome::Opened);
    const int new_fd = Fd(opened.file.handle);
    // Both the old and the new file are open at this point, so the install has to leave one
    // descriptor fewer.
    const int descriptors = OpenDescriptors();
    InstallPaneFile(s, kUpperPane, std::move(opened));
    // Ownership has moved into the pane: the emptied slot must not count as open, or the same
    // descriptor could be closed twice.
    EXPECT_FALSE(opened.file.is_open);

    // The descriptor that passed the checks is the pane's; the old one is closed.
    const FileSlot& slot = s.view.file[kUpperPane];
    EXPECT_EQ(Fd(slot.file.handle), new_fd);
    EXPECT_TRUE(DescriptorClosed(old_fd));
    EXPECT_EQ(OpenDescriptors(), descriptors - 1);
    EXPECT_EQ(slot.FullPath, name);
    EXPECT_EQ(slot.FileSize, 700);

    const PaneState& pane = s.view.pane[kUpperPane];
    EXPECT_EQ(pane.TopOffset, 0);
    EXPECT_EQ(pane.WindowBase, 0);
    EXPECT_EQ(pane.CursorRow, 1);
    EXPECT_EQ(pane.CursorCol, 0);
    EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), 0);
    // Eight is the number of moves between the nine track rows 2 to 10, which lie between the
    // arrows on rows 1 and 11; 65.5 is rounded up.
    EXPECT_EQ(pane.ThumbStep, 66);  // (700 - 176) / 8 = 65.5
    EXPECT_EQ(pane.ThumbRow, 2);
    EXPECT_EQ(CharAt(s.screen, 0, 2), kThumbChar);
    EXPECT_EQ(ThumbsInTrack(s, kUpperPane), 1);

    // The title: the new name, and blanks where the longer old one stood.
    const std::string title = ShortenPath(name);
    // ShortenPath gives at most 34 characters, so at least one blank follows and the unsigned
    // subtraction cannot wrap.
    EXPECT_EQ(RowText(s.screen, 0, 0, 34), title + std::string(35 - title.size(), ' '));
    for (int col = 0; col <= 34; ++col) EXPECT_EQ(AttrAt(s.screen, col, 0), s.scheme.AttrTitle);
    EXPECT_EQ(RowText(s.screen, 1, 2, 10), "00000000:");
    // Eleven lines of 16 make up the whole first page. The byte values start at 200 and wrap past
    // 255: row 4 with i at 8 gives 200 + 48 + 8 = 256, stored as 0.
    for (int row = 1; row <= 11; ++row) {
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(CharAt(s.screen, CharCol(i), row),
                      static_cast<uint8_t>(200 + 16 * (row - 1) + i));
        }
    }

    // The other pane is as it was.
    EXPECT_EQ(s.view.pane[kLowerPane].TopOffset, lower_before.TopOffset);
    // The lower pane's first data row is 13, so a top of 352 with the cursor on row 14, column 2
    // would give 352 + 16 + 2 = 370.
    EXPECT_EQ(OffsetUnderCursor(s, kLowerPane),
              lower_before.TopOffset + 16 * (lower_before.CursorRow - 13) + lower_before.CursorCol);
    EXPECT_EQ(RowText(s.screen, s.geo.TitleRow[kLowerPane], 0, 34), lower_title);

    // Browsing goes on over the new file.
    ASSERT_TRUE(session->Press(key::Down));
    EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), 16);
}

// A file of 4 GiB or more takes a wider address column; the colours follow the file shown.
TEST(PaneFile, TheAddressColumnFollowsTheInstalledFilesSize) {
    // Installs three sizes one after another in the same pane, so the column has to widen and then
    // shrink again: nine digits start in column 1 with the colon in 10, eleven push the colon to
    // 12, and eight start in column 2.
    ScratchFolder dir;
    auto session = OpenSession(dir.Write("a", CountingBytes(300)), dir.Write("b", "b"));
    ProgramState& s = session->state();
    const std::string big = dir.Sparse("big", int64_t{5} << 30);
    const std::string huge = dir.Sparse("huge", (int64_t{1} << 40) + 1);
    const std::string small = dir.Write("small", "small");
    const int row = s.geo.FirstRow[kLowerPane];
    // Column 1 lies left of an eight-digit address, so it shows the plain background here. If that
    // colour equalled the address colour, the loop below could not tell a wrong column.
    const uint8_t background = AttrAt(s.screen, 1, row);
    ASSERT_NE(background, s.scheme.AttrAddress);
    struct Step {
        std::string name;
        int first;  // the address's first column
        int colon;
        std::string address;
    };
    for (const Step& step : {Step{big, 1, 10, "000000000:"}, Step{huge, 1, 12, "00000000000:"},
                             Step{small, 2, 10, "00000000:"}}) {
        SCOPED_TRACE(step.name);
        FileSlot opened;
        ASSERT_EQ(OpenFileForPane(s.files, step.name, PathForm::AsTyped, opened),
                  OpenOutcome::Opened);
        InstallPaneFile(s, kLowerPane, std::move(opened));
        EXPECT_EQ(RowText(s.screen, row, step.first, step.colon), step.address);
        for (int r = row; r <= s.geo.LastRow[kLowerPane]; ++r) {
            // Twelve columns cover the widest address used here. After the huge file the small one
            // must give columns 1, 11 and 12 back to the background.
            for (int col = 1; col <= 12; ++col) {
                const bool address = col >= step.first && col <= step.colon;
                EXPECT_EQ(AttrAt(s.screen, col, r), address ? s.scheme.AttrAddress : background)
                    << col << ", " << r;
            }
        }
    }
}

// Lets the open succeed and fails the reads that follow it. The outcome is then no longer a
// refusal: the program's exit shows up here as an exception out of InstallPaneFile.
TEST(PaneFile, AFailedFirstReadOfTheInstalledFileIsFatal) {
    ScratchFolder dir;
    const std::string doomed = dir.Write("c", CountingBytes(100));
    HeadlessConfig config;
    config.args = {"zrv", dir.Write("a", CountingBytes(100)), dir.Write("b", "b")};
    config.keys = Keys({key::Enter});
    // No open descriptor is -1, so reads go through untouched until the test stores the new file's
    // number. The value is shared by pointer because the replacement is set up before that number
    // is known.
    auto doomed_fd = std::make_shared<int>(-1);
    config.adjust_file_ops = [doomed_fd](FileOps& ops) {
        auto real_read = ops.read;
        ops.read = [doomed_fd, real_read](FileHandle handle, void* buffer, int64_t count,
                                          FileFailure* failure) -> int64_t {
            if (Fd(handle) == *doomed_fd) {
                *failure = FailureFromErrno(EIO);
                return -1;
            }
            return real_read(handle, buffer, count, failure);
        };
    };
    auto session = StartHeadlessSession(std::move(config));
    ASSERT_FALSE(session->ended);
    ProgramState& s = session->state();
    FileSlot opened;
    ASSERT_EQ(OpenFileForPane(s.files, doomed, PathForm::AsTyped, opened), OpenOutcome::Opened);
    *doomed_fd = Fd(opened.file.handle);
    EXPECT_ANY_THROW(InstallPaneFile(s, kUpperPane, std::move(opened)));
    // This check has to stop the test on failure, because back() on an empty container is
    // undefined.
    ASSERT_FALSE(session->result.at_wait.empty());
    EXPECT_TRUE(ScreenShows(session->result.at_wait.back(), "Disk I/O error"));
    // The program ended through its exit: the new file is closed like every shown file.
    EXPECT_FALSE(s.view.file[kUpperPane].file.is_open);
    EXPECT_TRUE(DescriptorClosed(*doomed_fd));
}

}  // namespace
