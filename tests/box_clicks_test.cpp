// A box's own clicks: the mouse asks the top box on the screen for the key a press stands for
// before the click tables, a box under another box hears of no press, and a box that closes
// takes its clicks with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/session.h"
#include "system/box_scaffold.h"
#include "system/keyboard.h"
#include "system/message_box.h"
#include "view/file_window.h"

namespace {

// A box's click that leaves a mark where the left button went down and gives F6 for the right
// button: keys the click tables never give for the help, whose ModalState the box takes.
KeyCode MarkLeftClicks(ProgramState& state, int col, int row, bool right) {
    if (right) return key::F6;
    PutChar(state.screen, col, row, 'L');
    return key::None;
}

TEST(BoxClicks, TheTopBoxAnswersItsClicksAndABoxUnderAMessageHearsNone) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 4000, 700);
    auto session = OpenSession(a, b);
    std::vector<KeyCode> keys;
    const auto box = [&keys](ProgramState& state) {
        OpenBox(state, Modal::Help, BoxBar::Switch, nullptr, MarkLeftClicks);
        for (KeyCode code = ReadKeyCode(state); code != key::Esc; code = ReadKeyCode(state)) {
            if (code == key::F5) {
                MessageBox(state, kMessageNotFound, MessageKind::Warning);
            } else {
                keys.push_back(code);
            }
        }
        CloseBox(state);
    };
    // Clicks on the box; a message over it, clicked beside its OK and closed by the right
    // button; the box clicked again.
    ASSERT_EQ(session->RunSteps(ScriptSteps("click 5 5 click 6 6 right F5 click 3 20 @message "
                                            "click 60 20 right click 7 7 @again Esc"),
                                box),
              -1);
    const HeadlessResult& run = session->result;
    // The right button gave the box's own key, not the help's Enter; the right button over the
    // message closed the message alone.
    EXPECT_EQ(keys, std::vector<KeyCode>{key::F6});
    EXPECT_EQ(CharAt(run.screen_at("message"), 5, 5), 'L');
    EXPECT_NE(CharAt(run.screen_at("message"), 3, 20), 'L');
    EXPECT_EQ(run.modal_at("message"), Modal::Message);
    EXPECT_EQ(CharAt(run.screen_at("again"), 7, 7), 'L');
    EXPECT_EQ(run.modal_at("again"), Modal::Help);
    EXPECT_EQ(session->state().boxes.count, 0);
}

// The difference map answers its clicks while it is shown; once it has closed, whether by Esc
// or on a size change, a click on a byte is the browsing screen's again and places the cursor.
TEST(BoxClicks, AfterTheMapClosesAClickOnAByteIsBrowsingsAgain) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 4000, 700);
    for (const char* close : {"Esc", "resize 30"}) {
        const HeadlessResult run =
            RunScript(a, b, std::string("F8 ") + close + " @closed click 28 3 @clicked F10");
        ASSERT_EQ(run.exit_code, 0) << close;
        EXPECT_EQ(run.modal_at("closed"), Modal::Browsing) << close;
        EXPECT_EQ(OffsetUnderCursor(*run.state, kUpperPane), 37) << close;
        EXPECT_EQ(run.state->boxes.count, 0) << close;
    }
}

}  // namespace
