// File names on a real terminal: UTF-8 names show as their characters, any other byte of a
// name as its CP437 glyph, and nothing of a name reaches the terminal as a control.
#include <gtest/gtest.h>

#include "support/fixture_files.h"
#include "support/tmux_session.h"

namespace {

TEST(EndToEnd, TitleRowsShowNamesAsCharactersAndOtherBytesAsGlyphs) {
    ScratchFolder dir;
    const std::string a = dir.Write("\u00e9-\u00fcn\u00ef.bin", "abc");
    // No glyph for the two CJK characters; E9h alone is not UTF-8; 1Bh is Esc.
    const std::string b = dir.Write("\u65e5\u672c\xE9\x1b.bin", "abd");
    TmuxSession tmux(80, 25, ZrvThenReportExit(a, b));
    ASSERT_TRUE(tmux.started());
    const auto title = [&](int row) {
        const auto rows = tmux.CaptureRows();
        return static_cast<int>(rows.size()) > row ? CapturedText(rows[row]) : std::string();
    };
    const std::string upper = dir.path + "/\u00e9-\u00fcn\u00ef.bin";
    const std::string lower = dir.path + "/??\u0398\u2190.bin";  // E9h is Θ, 1Bh is ←
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        return title(0).substr(0, upper.size() + 4) == upper + "    " &&
               title(12).substr(0, lower.size() + 4) == lower + "    ";
    })) << tmux.Capture();
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil(
        [&] { return tmux.Capture().find("zrv exit 0") != std::string::npos; }));
}

// Names that would move the cursor, clear the screen or break a line if any of their bytes
// reached the terminal raw: the screen stays whole, each byte shown as its glyph.
TEST(EndToEnd, NamesWithNewlinesAndEscapeSequencesLeaveTheScreenWhole) {
    ScratchFolder dir;
    const std::string a = dir.Write("a\nb \"q\" 'r'.bin", "abc");
    const std::string b = dir.Write("\x1b[2J\x1b[H\r\x07.bin", "abd");
    TmuxSession tmux(80, 25, ZrvThenReportExit(a, b));
    ASSERT_TRUE(tmux.started());
    // 0Ah is a ring, 1Bh a left arrow, 0Dh a note, 07h a dot.
    const std::string upper = "a\u25D9b \"q\" 'r'.bin";
    const std::string lower = "\u2190[2J\u2190[H\u266A\u2022.bin";
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
        const auto rows = tmux.CaptureRows();
        const auto text = [&](size_t r) { return r < rows.size() ? CapturedText(rows[r]) : ""; };
        return rows.size() == 25u && text(24).rfind("1Help", 0) == 0 &&
               text(12).find(lower) != std::string::npos &&
               text(0).find(upper) != std::string::npos &&
               text(1).rfind("\u25B2 00000000:", 0) == 0 &&
               text(13).rfind("\u25B2 00000000:", 0) == 0;
    })) << tmux.Capture();
    tmux.SendKeys({"F10"});
    ASSERT_TRUE(TmuxSession::WaitUntil(
        [&] { return tmux.Capture().find("zrv exit 0") != std::string::npos; }));
}

}  // namespace
