// Loading another file into the active pane (F9): the box and its remembered name, the names
// refused before anything changes, and the pane (with sync, both panes) shown from the start.
#include "commands/load_new_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "program_state.h"
#include "support/descriptors.h"
#include "support/file_times.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/screen_text.h"
#include "system/dialog_boxes.h"
#include "system/line_editor.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

constexpr int kH = 12;  // HalfRows of a 25-row screen
// Row 7. The box's top edge is on row 5, the prompt on row 6 and the bottom edge on row 8.
constexpr int kFieldRow = kH - 5;

// Counts the opens of every name.
struct OpenCounter {
    // Names are kept in the order of the opens with repeats included, so the size is the number of
    // opens and Of counts those of one name.
    std::vector<std::string> names;
    int Of(const std::string& name) const {
        int n = 0;
        // The comparison is a bool and adds 1 for a match and 0 otherwise.
        for (const std::string& opened : names) n += opened == name;
        return n;
    }
};

// Runs the program on two files with an open function that notes each name and then passes the
// call on. The caller shares the counter, so it can read it after the run is over.
HeadlessResult RunCountingOpens(const std::string& a, const std::string& b,
                                std::vector<HeadlessKey> keys,
                                const std::shared_ptr<OpenCounter>& counter,
                                std::function<void(FileOps&)> adjust = nullptr) {
    HeadlessConfig config;
    config.args = {"zrv", a, b};
    config.keys = std::move(keys);
    config.adjust_file_ops = [counter, adjust](FileOps& ops) {
        // The caller's changes go in first, so the counter wraps whatever open they installed. In
        // the other order, a replaced open could go uncounted.
        if (adjust) adjust(ops);
        auto real_open = ops.open;
        ops.open = [counter, real_open](const char* path, FileAccess access, FileHandle* handle,
                                        FileFailure* failure) {
            // Noted before the real open is called, so a failed attempt counts as well.
            counter->names.emplace_back(path);
            return real_open(path, access, handle, failure);
        };
    };
    return RunHeadless(std::move(config));
}

// The field's 62 cells, columns 9 to 70. Cells never typed in come back as NUL characters and not
// as blanks, which is why the expected texts are padded with '\0'.
std::string FieldText(const TextScreen& screen) { return RowText(screen, kFieldRow, 9, 70); }

// The name is remembered even when Esc closes the box: "xy" is never loaded, yet the next F9
// offers it.
TEST(LoadNewFile, TheBoxOffersTheNameTypedLastTime) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(300)), b = dir.Write("b", "b");
    // The third F9 types z over the offered "xy". The box uses the line editor, whose first typed
    // character replaces pre-filled text.
    const HeadlessResult result =
        RunScript(a, b, "@browsing F9 @open =xy Esc @closed F9 @again Esc F9 z @typed Esc F10");
    ASSERT_EQ(result.exit_code, 0);
    const ProgramState& s = *result.state;

    // The box, empty the first time.
    const TextScreen& open = result.screen_at("open");
    // Twelve cells: a double-line character and a blank on each side of the eight letters of the
    // title.
    EXPECT_EQ(RowText(open, kH - 7, 33, 44), "\xCD New File \xCD");
    EXPECT_EQ(RowText(open, kH - 6, 9, 47), "Load new file:" + std::string(25, ' '));
    EXPECT_EQ(RowText(open, kH - 7, 7, 7), "\xC9");
    EXPECT_EQ(RowText(open, kH - 4, 72, 72), "\xBC");
    // Each cell must be NUL and in the field's attribute, because the line editor takes NUL as the
    // end of the text.
    for (int col = 9; col <= 70; ++col) {
        EXPECT_EQ(CharAt(open, col, kFieldRow), 0) << col;
        EXPECT_EQ(AttrAt(open, col, kFieldRow), kLineFieldAttr) << col;
    }
    EXPECT_EQ(AttrAt(open, 8, kFieldRow), s.scheme.AttrBox);
    EXPECT_EQ(AttrAt(open, 33, kH - 7), s.scheme.AttrBox);
    // Two cells outside the frame, one below and one to its right, must have the shadow's colour.
    EXPECT_EQ(AttrAt(open, 10, kH - 2), s.scheme.AttrShadow);
    EXPECT_EQ(AttrAt(open, 75, kH - 5), s.scheme.AttrShadow);
    EXPECT_EQ(open.cursor_col, 9);
    EXPECT_EQ(open.cursor_row, kFieldRow);
    EXPECT_EQ(open.cursor_shape, CursorShape::Line);
    EXPECT_EQ(RowText(open, 24), FunctionKeyBarText(KeyBar::NumbersOnly));

    // Esc closes it with nothing changed; the next F9 offers "xy", and typing replaces it.
    EXPECT_TRUE(result.screen_at("closed") == result.screen_at("browsing"));
    const TextScreen& again = result.screen_at("again");
    // Two characters and 60 NUL cells make up the 62 of the field.
    EXPECT_EQ(FieldText(again), "xy" + std::string(60, '\0'));
    EXPECT_EQ(FieldText(result.screen_at("typed")), "z" + std::string(61, '\0'));
    EXPECT_EQ(s.new_file.LastLoadName, "z");
    // The screen on show while F10 was awaited. The final screen would not do, since leaving the
    // program gives the user's own screen back.
    const TextScreen& after = ScreenBeforeLastKey(result);
    EXPECT_TRUE(after == result.screen_at("browsing"));
    EXPECT_EQ(after.cursor_shape, CursorShape::Hidden);
    EXPECT_EQ(s.ModalState, Modal::Browsing);
}

// Blanks and characters outside 33-126 are dropped wherever they stand.
TEST(LoadNewFile, BlanksAndOtherCharactersAreDroppedFromTheName) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(300)), b = dir.Write("b", "b");
    const std::string name = dir.Write("new", "the new file");
    // The name between two blanks, with the character 233 after its first two characters.
    const std::string typed = dir.Path("ne w");
    // Split so that the character 233 can go between the halves as a key of its own. The second
    // half still holds the blank of "ne w".
    const std::string first_two = typed.substr(0, 2), rest = typed.substr(2);
    // Given as words because the second half contains a blank, which would split it in a script
    // text. Once the blanks and character 233 are dropped, what was typed is exactly the path of
    // "new".
    const HeadlessResult result = RunZrv(
        a, b,
        ScriptWords({"F9", "Space", "=" + first_two, "#233", "=" + rest, "Space", "Enter", "F10"}));
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.state->new_file.LastLoadName, name);
    EXPECT_EQ(result.state->view.file[kUpperPane].FullPath, name);
    // The twelve bytes of "the new file".
    EXPECT_EQ(result.state->view.file[kUpperPane].FileSize, 12);
}

// Esc, an empty name and "CON" in any case close the box without trying any name.
TEST(LoadNewFile, SomeNamesAreRefusedSilently) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(300)), b = dir.Write("b", "b");
    const std::vector<std::string> inputs = {"=con Enter",        "=CON Enter", "=Con Enter",
                                             "Space Space Enter", "Enter",      "a Esc"};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        auto counter = std::make_shared<OpenCounter>();
        const HeadlessResult result =
            RunCountingOpens(a, b, ScriptSteps("F9 " + input + " F10"), counter);
        ASSERT_EQ(result.exit_code, 0);
        // A refusal that came only after trying to open the name would raise this above 2.
        EXPECT_EQ(counter->names.size(), 2u) << "only the two files at start-up";
        // The first wait is before F9, so equal screens mean the box is gone and no message was
        // left in its place.
        EXPECT_TRUE(ScreenBeforeLastKey(result) == result.at_wait[0]);
        EXPECT_EQ(result.state->view.file[kUpperPane].FullPath, a);
    }
}

// Binding creates the socket's name in the folder. Closing the descriptor doesn't remove that
// name, so it is still there for the program to find.
std::string MakeSocket(const ScratchFolder& dir) {
    const std::string name = dir.Path("sock");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // string::copy writes no terminator. The address is zeroed and its last byte is left out of
    // the copy, so the path stays NUL-terminated.
    name.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("bind failed");
    }
    ::close(fd);
    return name;
}

// Each name is refused with a message, and the pane must then be exactly where it was, with its
// old file still open.
TEST(LoadNewFile, RefusedNamesChangeNothing) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(3000)),
                      b = dir.Write("b", CountingBytes(900));
    ::mkfifo(dir.Path("fifo").c_str(), 0600);
    ::mkdir(dir.Path("folder").c_str(), 0700);
    struct Case {
        const char* what;
        std::string name;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing", dir.Path("nope"), "Unable to open file"},
        {"missing folder", dir.Path("no/such"), "Unable to open file"},
        {"a folder", dir.Path("folder"), "Unable to open file"},
        {"a FIFO", dir.Path("fifo"), "Unable to open file"},
        {"a socket", MakeSocket(dir), "Unable to open file"},
        {"a character device", "/dev/null", "Unable to open file"},
        {"empty", dir.Write("empty", ""), "Null file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before the run and compared after it, so a descriptor left open for a refused
        // name is noticed.
        const int descriptors = OpenDescriptors();
        // PgDn and Down first move the pane off the start of its file, so a wrong reset would
        // show. The first Enter accepts the name and the second dismisses the message.
        const HeadlessResult result =
            RunZrv(a, b,
                   ScriptWords({"PgDn", "Down", "@before", "F9", "=" + c.name, "Enter", "@message",
                                "Enter", "F10"}));
        ASSERT_EQ(result.exit_code, 0);
        const ProgramState& s = *result.state;
        EXPECT_TRUE(ScreenShows(result.screen_at("message"), c.message));
        // The screen, both panes and their files are as before F9.
        EXPECT_TRUE(ScreenBeforeLastKey(result) == result.screen_at("before"));
        EXPECT_EQ(s.view.file[kUpperPane].FullPath, a);
        EXPECT_EQ(s.view.file[kUpperPane].FileSize, 3000);
        // One page is 11 rows of 16 bytes, 176; Down then puts the cursor one row further, at 192.
        EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, 176);
        EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), 192);
        // A refused name is remembered as well, so the next F9 offers it for correction.
        EXPECT_EQ(s.new_file.LastLoadName, c.name);
        EXPECT_EQ(s.ModalState, Modal::Browsing);
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

// The name is opened once; the pane shows the new file from its start under the name as typed,
// and with sync on the other pane goes back to the start of its own file.
TEST(LoadNewFile, TheActivePaneShowsTheNewFileAndSyncResetsTheOther) {
    ScratchFolder dir;
    // The three files start with the bytes 0, 100 and 200, so the first byte in a pane tells which
    // file it shows.
    const std::string a = dir.Write("a", CountingBytes(5000));
    const std::string b = dir.Write("b", CountingBytes(5000, 100));
    const std::string c = dir.Write("c", CountingBytes(700, 200));
    const timespec loaded_time = {1300000000, 4321};
    SetMTime(c, loaded_time);
    auto counter = std::make_shared<OpenCounter>();
    // These keys move both panes and the cursor away from the start, so the zero offsets checked
    // below come from the load and not from never having moved.
    const HeadlessResult result = RunCountingOpens(
        a, b, ScriptWords({"PgDn", "PgDn", "Down", "Right", "F9", "=" + c, "Enter", "F10"}),
        counter);
    ASSERT_EQ(result.exit_code, 0);
    const ProgramState& s = *result.state;
    EXPECT_EQ(counter->Of(c), 1);
    const FileSlot& slot = s.view.file[kUpperPane];
    EXPECT_EQ(slot.OpenName, c);
    EXPECT_EQ(slot.FullPath, c);
    EXPECT_EQ(slot.BareName, "c");
    EXPECT_EQ(slot.FileSize, 700);
    // The slot must hold the new file's time, down to the nanosecond, and not that of the file it
    // replaced.
    EXPECT_EQ(slot.SavedTime.modified_ns, Nanoseconds(loaded_time));
    EXPECT_EQ(s.ActivePane, kUpperPane);
    EXPECT_TRUE(s.SyncMode);
    // Sync was never switched off in this run, so both panes must be back at the start, the lower
    // one still on its own file.
    for (PaneId p : {kUpperPane, kLowerPane}) {
        EXPECT_EQ(s.view.pane[p].TopOffset, 0);
        EXPECT_EQ(s.view.pane[p].WindowBase, 0);
        EXPECT_EQ(OffsetUnderCursor(s, p), 0);
        // A cursor row is a row of the screen, so the first row differs between the panes.
        EXPECT_EQ(s.view.pane[p].CursorRow, s.geo.FirstRow[p]);
    }

    const TextScreen& after = ScreenBeforeLastKey(result);
    const std::string title = ShortenPath(c);
    // The blanks after the shortened name show that nothing of the earlier title is left in these
    // 35 columns.
    EXPECT_EQ(RowText(after, 0, 0, 34), title + std::string(35 - title.size(), ' '));
    EXPECT_EQ(RowText(after, kH, 0, 34).substr(0, ShortenPath(b).size()), ShortenPath(b));
    EXPECT_EQ(CharAt(after, CharCol(0), 1), 200);
    EXPECT_EQ(CharAt(after, CharCol(0), kH + 1), 100);
    EXPECT_EQ(RowText(after, 24), FunctionKeyBarText(KeyBar::Normal));
    EXPECT_EQ(after.cursor_shape, CursorShape::Hidden);
    EXPECT_EQ(s.ModalState, Modal::Browsing);
}

// The upper pane is moved while sync is on; Tab then goes to the lower pane and Enter turns sync
// off before the load.
TEST(LoadNewFile, WithSyncOffTheOtherPaneStaysAsItWas) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(5000));
    const std::string b = dir.Write("b", CountingBytes(5000, 100));
    const std::string c = dir.Write("c", CountingBytes(700, 200));
    const HeadlessResult result = RunZrv(
        a, b,
        ScriptWords({"PgDn", "Down", "Tab", "Enter", "@before", "F9", "=" + c, "Enter", "F10"}));
    ASSERT_EQ(result.exit_code, 0);
    const ProgramState& s = *result.state;
    EXPECT_EQ(s.view.file[kLowerPane].FullPath, c);
    EXPECT_EQ(s.view.pane[kLowerPane].TopOffset, 0);
    // Still one page down with the cursor a row below, as PgDn and Down left it, although the
    // lower pane went to 0.
    EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, 176);
    EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), 192);
    EXPECT_FALSE(s.SyncMode);
    EXPECT_EQ(s.ActivePane, kLowerPane);
    // The upper pane's lines and title are as before F9.
    const TextScreen& before = result.screen_at("before");
    const TextScreen& after = ScreenBeforeLastKey(result);
    EXPECT_EQ(RowText(after, 0, 0, 34), RowText(before, 0, 0, 34));
    for (int row = 1; row <= 11; ++row) EXPECT_EQ(RowText(after, row), RowText(before, row));
    // The first byte of the new file, in the top row of the lower pane.
    EXPECT_EQ(CharAt(after, CharCol(0), kH + 1), 200);
}

// A block device is taken (here a file that the file layer's calls make look like one: its
// size is found by seeking to its end).
TEST(LoadNewFile, ABlockDeviceOpens) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(300)), b = dir.Write("b", "b");
    const std::string device = dir.Write("device", CountingBytes(5000, 7));
    auto counter = std::make_shared<OpenCounter>();
    // Three calls are wrapped so that one ordinary file reports itself as a block device, both by
    // name and through its handle. The real call comes first each time, because it would otherwise
    // overwrite the changed fields.
    const auto as_block_device = [device](FileOps& ops) {
        auto real_info_of_name = ops.info_of_name;
        ops.info_of_name = [device, real_info_of_name](const char* path, FileInfo* info,
                                                       FileFailure* failure) {
            const bool result = real_info_of_name(path, info, failure);
            if (path == device) info->kind = FileKind::BlockDevice;
            return result;
        };
        // The info call gets a handle and no path. The wrapped open stores the device's handle
        // here for the wrapped info to compare with.
        auto device_handle = std::make_shared<FileHandle>();
        auto real_open = ops.open;
        ops.open = [device, device_handle, real_open](const char* path, FileAccess access,
                                                      FileHandle* handle, FileFailure* failure) {
            const bool opened = real_open(path, access, handle, failure);
            // Kept only after a successful open of this one name, so the handles of the two
            // start-up files are not taken for the device.
            if (opened && path == device) *device_handle = *handle;
            return opened;
        };
        auto real_info = ops.info;
        ops.info = [device_handle, real_info](FileHandle handle, FileInfo* info,
                                              FileFailure* failure) {
            const bool result = real_info(handle, info, failure);
            if (handle == *device_handle) {
                info->kind = FileKind::BlockDevice;
                // With a reported size of 0, the 5000 checked below can't have come from this
                // call.
                info->size = 0;
            }
            return result;
        };
    };
    const HeadlessResult result = RunCountingOpens(
        a, b, ScriptWords({"F9", "=" + device, "Enter", "F10"}), counter, as_block_device);
    ASSERT_EQ(result.exit_code, 0);
    const ProgramState& s = *result.state;
    EXPECT_EQ(s.view.file[kUpperPane].FullPath, device);
    EXPECT_EQ(s.view.file[kUpperPane].FileSize, 5000);
    EXPECT_EQ(counter->Of(device), 1);
    // The bytes count up from 7, so the second one is 8.
    EXPECT_EQ(CharAt(ScreenBeforeLastKey(result), CharCol(1), 1), 8);
}

// A relative name stays relative: the title shows it as typed, and an edit reopens it in the
// current directory.
TEST(LoadNewFile, ARelativeNameStaysRelative) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(300)), b = dir.Write("b", "b");
    dir.Write("rel.bin", "relative");
    // The current directory belongs to the whole process, so it is kept here and put back after
    // the run.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    // F4 types the hex value 52 over the first byte, which turns the 'r' into 'R'. The write finds
    // the file only if the relative name is still resolved in the scratch folder.
    const HeadlessResult result = RunScript(a, b, "F9 =rel.bin Enter F4 =52 Enter F10");
    // Put back before the assertions, because a failed ASSERT_EQ returns at once and would leave
    // later tests in the scratch folder.
    std::filesystem::current_path(cwd);
    ASSERT_EQ(result.exit_code, 0);
    const FileSlot& slot = result.state->view.file[kUpperPane];
    EXPECT_EQ(slot.FullPath, "rel.bin");
    EXPECT_EQ(slot.OpenName, "rel.bin");
    // The blank after the name shows that the title begins with the typed name and ends there,
    // with no folder added.
    EXPECT_EQ(RowText(ScreenBeforeLastKey(result), 0, 0, 7), "rel.bin ");
    const std::vector<uint8_t> content = dir.Read("rel.bin");
    EXPECT_EQ(std::string(content.begin(), content.end()), "Relative");
}

}  // namespace
