// The numbered message box: its two forms, the keys that close it, and what it puts back.
#include "system/message_box.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "frame/headless_driver.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "system/dialog_boxes.h"

namespace {

// Half of 25, rounded down; the tests give box rows relative to it. The frame's top edge is row 12
// - 4 = 8, the text row 9 and the OK button row 10.
constexpr int kH = 12;  // HalfRows of a 25-row screen

// The key bar is the last row of the screen, whatever the height.
std::string KeyBarOf(const TextScreen& screen) { return RowText(screen, screen.rows - 1); }

// Builds the top edge as columns 16 to 63 show it: two blank cells, a double-line corner, the
// title within the line, the other corner, two blank cells. The line counts and the title must add
// up to 42, since 42 + 6 = 48 cells; " Warning " gives 15 + 9 + 18.
std::string Frame(int left_lines, const std::string& title, int right_lines) {
    return "  \xC9" + std::string(static_cast<size_t>(left_lines), '\xCD') + title +
           std::string(static_cast<size_t>(right_lines), '\xCD') + "\xBB  ";
}

TEST(MessageBox, WarningFormInWhiteOnRedWithTheOkButtonInAttrBox) {
    auto session = StartBoxSession();
    ProgramState& state = session->state();
    const int code = session->Run({key::Enter}, [](ProgramState& s) {
        MessageBox(s, kMessageNotFound, MessageKind::Warning);
    });
    // The session gives -1 when the callback returns without ending the program, as a warning
    // must.
    EXPECT_EQ(code, -1);
    ASSERT_EQ(session->result.at_wait.size(), 1u);
    const TextScreen& up = session->result.at_wait[0];
    EXPECT_EQ(session->result.modal_at_wait()[0], Modal::Message);
    EXPECT_EQ(RowText(up, kH - 4, 16, 63), Frame(15, " Warning ", 18));
    // The four cells before the text put its start at column 20. Its 11 leading blanks then bring
    // the first letter to column 31.
    EXPECT_EQ(
        RowText(up, kH - 3, 16, 63),
        "  \xBA " + std::string("           Target not found  ") + std::string(12, ' ') + "\xBA  ");
    EXPECT_EQ(RowText(up, kH - 2, 36, 41), "  OK  ");
    // Covers the blank margin around the frame too, rows 7 to 12. Of the six cells read as "  OK
    // ", just 37 to 40 have the button's colour; the blanks at 36 and 41 stay red.
    for (int r = kH - 5; r <= kH; ++r) {
        for (int c = 16; c <= 63; ++c) {
            const bool button = r == kH - 2 && c >= 37 && c <= 40;
            EXPECT_EQ(AttrAt(up, c, r), button ? state.scheme.AttrBox : kMessageBoxAttr)
                << c << "," << r;
        }
    }
    // The shadow lies one row down and two columns to the right: the box's left edge 16 gives 18
    // below it, its right edge 63 gives 65 beside it.
    EXPECT_EQ(AttrAt(up, 18, kH + 1), state.scheme.AttrShadow);
    EXPECT_EQ(AttrAt(up, 65, kH - 4), state.scheme.AttrShadow);
    EXPECT_EQ(KeyBarOf(up), FunctionKeyBarText(KeyBar::NumbersOnly));
    EXPECT_EQ(up.cursor_shape, CursorShape::Hidden);
}

TEST(MessageBox, FatalFormKeepsTheErrorTitleAndEndsWithCodeThree) {
    auto session = StartBoxSession();
    ProgramState& state = session->state();
    // Copied before the run, so that the comparison at the end doesn't depend on what the run does
    // to the saved slot.
    const TextScreen users_screen = state.saves[SaveSlot::UserScreen];
    // The box must ignore 'x' and F10 and close on Esc. Each key read leaves one screen in
    // at_wait, hence three of them, all showing the same box.
    const int code = session->Run({'x', key::F10, key::Esc}, [](ProgramState& s) {
        MessageBox(s, kMessageDiskError, MessageKind::Fatal);
    });
    EXPECT_EQ(code, kFatalMessageExit);
    EXPECT_EQ(session->result.keys_used, 3u);
    ASSERT_EQ(session->result.at_wait.size(), 3u);
    for (const TextScreen& up : session->result.at_wait) {
        EXPECT_EQ(RowText(up, kH - 4, 16, 63), Frame(17, " Error ", 18));
        EXPECT_EQ(RowText(up, kH - 3, 20, 45), "            Disk I/O error");
        // Background 4 is red and foreground Fh is bright white, the same pair as in the warning
        // form.
        EXPECT_EQ(AttrAt(up, 20, kH - 3), 0x4F);
    }
    // The exit gave the user's screen back.
    EXPECT_EQ(state.screen.cells, users_screen.cells);
}

TEST(MessageBox, TextsStandCentredFromColumnTwenty) {
    struct Case {
        int number;
        int first_letter_col;
        std::string text;
    };
    // The column follows from the length: "Null file" has 9 letters and starts at 34, "Unable to
    // create file" has 21 and starts at 29.
    const std::vector<Case> cases = {
        {kMessageCannotCreate, 29, "Unable to create file"},
        {kMessageDiskError, 32, "Disk I/O error"},
        {kMessageCannotOpen, 30, "Unable to open file"},
        {kMessageNoTarget, 30, "No target specified"},
        {kMessageNotFound, 31, "Target not found"},
        {kMessageNullFile, 34, "Null file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto session = StartBoxSession();
        session->Run({key::Esc},
                     [&](ProgramState& s) { MessageBox(s, c.number, MessageKind::Warning); });
        const TextScreen& up = session->result.at_wait.at(0);
        // Columns 19 to 60 are the 42 cells between the frame's sides, so stray characters on
        // either side of the text fail the comparison too.
        const std::string inside = RowText(up, kH - 3, 19, 60);
        const std::string expected =
            std::string(static_cast<size_t>(c.first_letter_col - 19), ' ') + c.text;
        EXPECT_EQ(inside, expected + std::string(inside.size() - expected.size(), ' '));
    }
    // The blanks that centre a text are part of the text itself; the box writes it from column 20
    // as it stands.
    EXPECT_EQ(MessageText(kMessageNotFound), "           Target not found  ");
}

TEST(MessageBox, OnlyEnterEscAndCodesEndingInThemCloseIt) {
    // 14 and 28 are the neighbours of 13 and 27. 141 is 8Dh, which equals 13 in its low seven bits
    // only, so the whole low byte has to count.
    const std::vector<KeyCode> ignored = {
        0, 1, 8, 9, ' ', 'a', 14, 28, 141, key::F1, key::F10, key::ShiftTab, key::Unknown};
    // The last three have 0Dh or 1Bh as their low byte: 256 + 13 is 010Dh.
    for (const KeyCode closer :
         {KeyCode{13}, KeyCode{27}, KeyCode{256 + 13}, KeyCode{256 + 27}, KeyCode{0x0D0D}}) {
        for (const MessageKind kind : {MessageKind::Warning, MessageKind::Fatal}) {
            SCOPED_TRACE(closer);
            auto session = StartBoxSession();
            std::vector<KeyCode> keys = ignored;
            keys.push_back(closer);
            // Must stay unread: 13 ignored keys and the closer make 14 keys used, and a box that
            // stayed open would take this one as well.
            keys.push_back('Z');
            const int code =
                session->Run(keys, [&](ProgramState& s) { MessageBox(s, kMessageNoTarget, kind); });
            EXPECT_EQ(code, kind == MessageKind::Fatal ? kFatalMessageExit : -1);
            EXPECT_EQ(session->result.keys_used, ignored.size() + 1);
        }
    }
}

TEST(MessageBox, WarningPutsBackScreenAndModalStateAndShowsTheNormalBarOnlyWhenBrowsing) {
    struct Case {
        const char* what;
        Modal modal_state;
        bool shift_bar_shown;
        KeyBar bar_before;
        KeyBar bar_after;
    };
    // The bar changes in the first case alone. With Shift held, or over another box, a normal bar
    // would be wrong for what is on the screen.
    const std::vector<Case> cases = {
        {"browsing after a command that showed the numbers bar", Modal::Browsing, false,
         KeyBar::NumbersOnly, KeyBar::Normal},
        {"browsing with the normal bar", Modal::Browsing, false, KeyBar::Normal, KeyBar::Normal},
        {"browsing with Shift held", Modal::Browsing, true, KeyBar::Shifted, KeyBar::Shifted},
        {"over the search box", Modal::Search, false, KeyBar::NumbersOnly, KeyBar::NumbersOnly},
        {"over the help", Modal::Help, false, KeyBar::NumbersOnly, KeyBar::NumbersOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto session = StartBoxSession();
        ProgramState& state = session->state();
        // Something under the box, and the console somewhere else in another attribute.
        DrawBox(state, SearchTemplate(), state.scheme.AttrBox);
        ShowKeyBar(state, c.bar_before);
        // A position and an attribute unlike the defaults, to tell what the box restores from what
        // it sets.
        ConsoleGoto(state.screen, 9, 10);
        state.screen.text_attr = 0x1E;
        state.ModalState = c.modal_state;
        state.keyboard.ShiftBarShown = c.shift_bar_shown;
        // Taken after the set-up and before the box opens. Only row 24 is then changed, to the bar
        // expected afterwards.
        TextScreen expected = state.screen;
        const std::string_view bar = FunctionKeyBarText(c.bar_after);
        for (int col = 0; col < kScreenCols; ++col) {
            PutChar(expected, col, 24, static_cast<uint8_t>(bar[static_cast<size_t>(col)]));
        }

        session->Run({'q', key::Enter}, [](ProgramState& s) {
            MessageBox(s, kMessageCannotOpen, MessageKind::Warning);
        });
        EXPECT_EQ(session->result.modal_at_wait(),
                  (std::vector<Modal>{Modal::Message, Modal::Message}));
        EXPECT_EQ(state.screen.cells, expected.cells);
        EXPECT_EQ(KeyBarOf(state.screen), FunctionKeyBarText(c.bar_after));
        EXPECT_EQ(state.screen.cursor_col, 9);
        EXPECT_EQ(state.screen.cursor_row, 10);
        EXPECT_EQ(state.screen.cursor_shape, CursorShape::Hidden);
        // The attribute is not put back to 1Eh, unlike the cursor position; code that writes after
        // a warning has to set its own.
        EXPECT_EQ(state.screen.text_attr, state.scheme.AttrTitle);
        EXPECT_EQ(state.ModalState, c.modal_state);
    }
}

TEST(MessageBox, ReadFailureAtStartUpShowsTheFatalDiskErrorAndEndsWithCodeThree) {
    ScratchFolder dir;
    HeadlessConfig config;
    config.args = {"zrv", dir.Write("a", "abc"), dir.Write("b", "abd")};
    config.keys = Keys({'x', key::F10, key::Enter});
    // Reads fail from the start, so the box comes up before browsing begins. F10, which quits
    // while browsing, must be ignored there like 'x'.
    config.adjust_file_ops = FailEveryRead;
    const HeadlessResult result = RunHeadless(std::move(config));
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.keys_used, 3u);
    ASSERT_EQ(result.at_wait.size(), 3u);
    // The third screen was taken after both ignored keys, so the box was still up when Enter
    // closed it.
    EXPECT_EQ(RowText(result.at_wait[2], kH - 4, 16, 63), Frame(17, " Error ", 18));
    EXPECT_EQ(RowText(result.at_wait[2], kH - 3, 32, 45), "Disk I/O error");
}

}  // namespace
