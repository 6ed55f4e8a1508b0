// The main loop, the key table and the ways out.
#include "frame/main_loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "program_state.h"
#include "support/file_times.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/session.h"
#include "view/file_window.h"

namespace {

// A second row for the same code makes the insert return false. The row's kind decides which of
// its two function pointers must be set: navigate for navigation, run for the others.
TEST(KeyTable, HasNoDuplicateCodesAndEveryRowHasItsHandler) {
    std::set<KeyCode> seen;
    for (size_t i = 0; i < KeyTableSize(); ++i) {
        const KeyBinding& row = KeyTableBegin()[i];
        EXPECT_TRUE(seen.insert(row.code).second) << row.code;
        if (row.kind == CommandKind::Navigation) {
            EXPECT_NE(row.navigate, nullptr) << row.code;
        } else {
            EXPECT_NE(row.run, nullptr) << row.code;
        }
    }
    for (KeyCode nav : {key::Home, key::Up, key::PgUp, key::Left, key::Right, key::End, key::Down,
                        key::PgDn, key::CtrlLeft, key::CtrlRight, key::CtrlEnd, key::CtrlPgDn,
                        key::CtrlHome, key::CtrlPgUp, key::CtrlUp, key::CtrlDown}) {
        // Must be an ASSERT, since the next line dereferences the row that was found.
        ASSERT_NE(FindKeyBinding(nav), nullptr) << nav;
        EXPECT_EQ(FindKeyBinding(nav)->kind, CommandKind::Navigation) << nav;
    }
}

// Each quit key comes after a Down, so the program has already drawn and handled a key when it
// leaves. Both files must be closed by then.
TEST(Exit, QuitKeysGiveTheUsersScreenBackWithCodeZero) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", "hello"), b = dir.Write("b", "world");
    for (KeyCode quit : {key::F10, key::Esc, key::ShiftF10}) {
        const HeadlessResult result = RunZrv(a, b, Keys({key::Down, quit}));
        EXPECT_EQ(result.exit_code, 0);
        // A default TextScreen stands for the user's screen before the program drew on it.
        EXPECT_EQ(result.final_screen().cells, TextScreen{}.cells);
        EXPECT_EQ(result.final_screen().cursor_shape, CursorShape::Line);
        EXPECT_FALSE(result.state->view.file[1].file.is_open);
        EXPECT_FALSE(result.state->view.file[0].file.is_open);
    }
}

TEST(Exit, UnboundKeysChangeNothing) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(900)),
                      b = dir.Write("b", CountingBytes(901));
    const HeadlessResult result =
        RunZrv(a, b, Keys({key::PgDn, key::Ins, key::Del, 'x', key::Unknown, key::None, key::F10}));
    ASSERT_EQ(result.exit_code, 0);
    ASSERT_EQ(result.at_wait.size(), 7u);
    // Seven keys give seven waits. Screen 1 is the one after PgDn, and screens 2 to 6 follow the
    // five unbound keys, so each must equal it.
    for (size_t i = 2; i < 7; ++i) EXPECT_EQ(result.at_wait[i], result.at_wait[1]) << i;
}

// Both files edited by the program (F4 in the upper pane, Shift-F4 in the lower): Shift-F10
// gives them back their times to the nanosecond, F10 and Esc leave the times of the edits.
TEST(Exit, ShiftF10PutsBothModificationTimesBack) {
    ScratchFolder dir;
    const timespec old_time = {1000000000, 123456700};  // in the 100 ns steps Windows keeps too
    for (KeyCode quit : {key::ShiftF10, key::F10, key::Esc}) {
        // Written anew for each quit key, because the run before has edited both files.
        const std::string a = dir.Write("a", "hello"), b = dir.Write("b", "world");
        SetMTime(a, old_time);
        SetMTime(b, old_time);
        // F4 with 4 and a gives 4A, so "hello" becomes "Jello". After Tab and Right, Shift-F4
        // changes the 'o' of "world" to 'e', the byte the upper file has at the same place.
        const HeadlessResult result = RunZrv(
            a, b, Keys({key::F4, '4', 'a', key::Enter, key::Tab, key::Right, key::ShiftF4, quit}));
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(dir.Read("a"), std::vector<uint8_t>({'J', 'e', 'l', 'l', 'o'}));
        EXPECT_EQ(dir.Read("b"), std::vector<uint8_t>({'w', 'e', 'r', 'l', 'd'}));
        for (const std::string& name : {a, b}) {
            // Checks both directions at once: the times must match after Shift-F10 and must differ
            // after F10 and Esc.
            EXPECT_EQ(SameTime(MTimeOf(name), old_time), quit == key::ShiftF10) << name;
        }
    }
}

// The active pane alone wouldn't show a difference in how later keys act, so the whole screens are
// compared as well, after Down and Right have moved the cursor.
TEST(MainLoop, TabAndSpaceSwitchPanesAlike) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(400)),
                      b = dir.Write("b", CountingBytes(400));
    for (KeyCode sw : {key::Tab, key::Space}) {
        const HeadlessResult result = RunZrv(a, b, Keys({sw, key::Down, key::F10}));
        EXPECT_EQ(result.state->ActivePane, kLowerPane);
    }
    const HeadlessResult tab = RunZrv(a, b, Keys({key::Tab, key::Down, key::Right, key::F10}));
    const HeadlessResult space = RunZrv(a, b, Keys({key::Space, key::Down, key::Right, key::F10}));
    EXPECT_EQ(ScreenBeforeLastKey(tab), ScreenBeforeLastKey(space));
}

}  // namespace
