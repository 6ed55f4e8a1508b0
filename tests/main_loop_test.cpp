// The main loop, the key table and the ways out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "frame/main_loop.h"
#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/session.h"
#include "view/file_window.h"

namespace {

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
        ASSERT_NE(FindKeyBinding(nav), nullptr) << nav;
        EXPECT_EQ(FindKeyBinding(nav)->kind, CommandKind::Navigation) << nav;
    }
}

TEST(Exit, QuitKeysGiveTheUsersScreenBackWithCodeZero) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", "hello"), b = dir.Write("b", "world");
    for (KeyCode quit : {key::F10, key::Esc, key::ShiftF10}) {
        const HeadlessResult result = RunZrv(a, b, Keys({key::Down, quit}));
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.final_screen().cells, TextScreen{}.cells);
        EXPECT_EQ(result.final_screen().cursor_shape, CursorShape::Line);
        EXPECT_FALSE(result.state->view.file[1].file.is_open);
        EXPECT_FALSE(result.state->view.file[0].file.is_open);
    }
}

TEST(Exit, UnboundKeysChangeNothing) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(900)), b = dir.Write("b", CountingBytes(901));
    const HeadlessResult result =
        RunZrv(a, b, Keys({key::PgDn, key::Ins, key::Del, 'x', key::Unknown, key::None, key::F10}));
    ASSERT_EQ(result.exit_code, 0);
    ASSERT_EQ(result.at_wait.size(), 7u);
    for (size_t i = 2; i < 7; ++i) EXPECT_EQ(result.at_wait[i], result.at_wait[1]) << i;
}

timespec MTime(const std::string& name) {
    struct stat info {};
    ::stat(name.c_str(), &info);
    return info.st_mtim;
}

TEST(Exit, ShiftF10PutsBothModificationTimesBack) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", "hello"), b = dir.Write("b", "world");
    const timespec old_times[2] = {{1000000000, 123456789}, {1000000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), old_times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, b.c_str(), old_times, 0), 0);
    for (KeyCode quit : {key::ShiftF10, key::F10}) {
        auto session = OpenSession(a, b);
        // Change both files while they are shown, as an edit would.
        for (const std::string& name : {a, b}) {
            const int fd = ::open(name.c_str(), O_WRONLY);
            ASSERT_EQ(::pwrite(fd, "J", 1, 0), 1);
            ::close(fd);
        }
        EXPECT_FALSE(session->Press(quit));
        EXPECT_EQ(session->result.exit_code, 0);
        for (const std::string& name : {a, b}) {
            const timespec now = MTime(name);
            const bool restored = now.tv_sec == 1000000000 && now.tv_nsec == 123456789;
            EXPECT_EQ(restored, quit == key::ShiftF10) << name;
        }
        ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), old_times, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, b.c_str(), old_times, 0), 0);
    }
}

TEST(MainLoop, TabAndSpaceSwitchPanesAlike) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(400)), b = dir.Write("b", CountingBytes(400));
    for (KeyCode sw : {key::Tab, key::Space}) {
        const HeadlessResult result = RunZrv(a, b, Keys({sw, key::Down, key::F10}));
        EXPECT_EQ(result.state->ActivePane, kLowerPane);
    }
    const HeadlessResult tab = RunZrv(a, b, Keys({key::Tab, key::Down, key::Right, key::F10}));
    const HeadlessResult space = RunZrv(a, b, Keys({key::Space, key::Down, key::Right, key::F10}));
    EXPECT_EQ(ScreenBeforeLastKey(tab), ScreenBeforeLastKey(space));
}

}  // namespace
