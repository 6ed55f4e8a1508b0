// The help screen: F1 shows the help box until Enter or Esc, then the screen is as before.
#include "system/help_screen.h"

#include <gtest/gtest.h>

#include "frame/headless_driver.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "system/dialog_boxes.h"

namespace {

// Opens the help with scripted keys and compares the screens captured at each wait with the one
// from before it opened. ExpectHelpOver works out each cell from the template, the shadow and the
// old screen, so a stray change anywhere above the key bar is caught. Most tests run the whole
// program, while the last calls ShowHelp directly in a box session to watch the modal state.
struct HelpPlace {
    int rows;
    int first_row;
    int last_row;
};

// Checks the box at its rows and the shadow (when shown) against the screen under it.
void ExpectHelpOver(const TextScreen& up, const TextScreen& under, const ColorScheme& scheme,
                    const HelpPlace& place, bool shadow) {
    const ScreenTemplate& help = HelpTemplate();
    // The bottom row is left out because the key bar changes while the help is up. It is checked
    // by itself at the end.
    for (int r = 0; r < up.rows - 1; ++r) {
        for (int c = 0; c < kScreenCols; ++c) {
            const Cell got = CellAt(up, c, r);
            const Cell old = CellAt(under, c, r);
            const bool in_box = r >= place.first_row && r <= place.last_row && c >= 8 && c <= 72;
            // The shadow is the box moved one row down and two columns right, less what the box
            // covers: columns 10 to 74 under it and columns 73 and 74 beside it.
            const bool in_shadow =
                shadow &&
                ((r == place.last_row + 1 && c >= 10 && c <= 74) ||
                 (r >= place.first_row + 1 && r <= place.last_row && (c == 73 || c == 74)));
            if (in_box) {
                const auto ch =
                    static_cast<uint8_t>(help.rows[static_cast<size_t>(r - place.first_row)]
                                                  [static_cast<size_t>(c - 8)]);
                // A failed ASSERT leaves only this helper, after the first wrong cell, and the
                // calling test goes on.
                ASSERT_EQ(got, (Cell{ch, scheme.AttrTitle})) << c << "," << r;
            } else if (in_shadow) {
                // The shadow changes the colour and keeps the character that was there.
                ASSERT_EQ(got, (Cell{old.ch, scheme.AttrShadow})) << c << "," << r;
            } else {
                ASSERT_EQ(got, old) << c << "," << r;
            }
        }
    }
    EXPECT_EQ(RowText(up, up.rows - 1), FunctionKeyBarText(KeyBar::NumbersOnly));
}

TEST(HelpScreen, StandsAroundTheMiddleRowUntilEnterAndLeavesTheScreenAsBefore) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", CountingBytes(3000));
    const std::string b = dir.Write("b", CountingBytes(3000, 7));
    // Both places hold 19 rows, centred on row 12 of 25 and on row 24 of 50.
    for (const HelpPlace place : {HelpPlace{25, 3, 21}, HelpPlace{50, 15, 33}}) {
        for (const bool monochrome : {false, true}) {
            SCOPED_TRACE(std::to_string(place.rows) + (monochrome ? " monochrome" : " colour"));
            const HeadlessResult result =
                RunZrv(a, b, KeysThenQuit({key::F1, 'x', key::F1, key::Unknown, 256 + key::Esc}),
                       place.rows, monochrome);
            EXPECT_EQ(result.exit_code, 0);
            // Five keys and the quitting key make six waits. Screen 0 is from before F1, screens 1
            // to 4 show the help, and screen 5 follows the closing key. A second F1 therefore
            // neither closes the help nor stacks another.
            ASSERT_EQ(result.at_wait.size(), 6u);
            const ColorScheme& scheme = result.state->scheme;
            EXPECT_EQ(scheme.AttrShadow, monochrome ? 0 : 0x08);
            for (size_t i = 1; i <= 4; ++i) {
                ExpectHelpOver(result.at_wait[i], result.at_wait[0], scheme, place, !monochrome);
            }
            // Code 256 + 27 has Esc in its low 8 bits: it closes the help like Esc.
            EXPECT_EQ(result.at_wait[5], result.at_wait[0]);
            EXPECT_EQ(RowText(result.at_wait[5], place.rows - 1),
                      FunctionKeyBarText(KeyBar::Normal));
            EXPECT_EQ(result.state->ModalState, Modal::Browsing);
        }
    }
}

TEST(HelpScreen, EscClosesTheHelpWithoutQuitting) {
    ScratchFolder dir;
    const HeadlessResult result =
        RunZrv(dir.Write("a", "hello"), dir.Write("b", "hellO"), KeysThenQuit({key::F1, key::Esc}));
    EXPECT_EQ(result.exit_code, 0);
    // The third key is the quitting one. Had Esc also ended the program, that key would be left
    // unused.
    EXPECT_EQ(result.keys_used, 3u);
    ASSERT_EQ(result.at_wait.size(), 3u);
    EXPECT_EQ(result.at_wait[2], result.at_wait[0]);
}

TEST(HelpScreen, TopFrameNamesTheProductAndTheSecondRowTheBuildsVersionAndDate) {
    ScratchFolder dir;
    const HeadlessResult result = RunScript(dir.Write("a", "hello"), dir.Write("b", "hello"),
                                            "@browsing F1 @help Enter @closed F10");
    ASSERT_EQ(result.at_wait.size(), 3u);
    EXPECT_EQ(result.screen_at("closed"), result.screen_at("browsing"));
    const TextScreen& up = result.screen_at("help");
    EXPECT_EQ(RowText(up, 4, 26, 34), " Gemelon ");
    const std::string version = "Version " GEMELON_VERSION " released " GEMELON_RELEASE_DATE;
    // The end column comes from the text's length, so the check holds for a version or date of
    // another length.
    EXPECT_EQ(RowText(up, 5, 31, 30 + static_cast<int>(version.size())), version);
    EXPECT_EQ(RowText(up, 5, 11, 30), std::string(20, ' '));
    EXPECT_EQ(CharAt(up, 10, 5), 0xBA);
    EXPECT_EQ(CharAt(up, 70, 5), 0xBA);
}

TEST(HelpScreen, ModalStateIsHelpWhileUpAndBrowsingAfter) {
    auto session = StartBoxSession();
    ProgramState& state = session->state();
    ShowKeyBar(state, KeyBar::Normal);
    state.screen.text_attr = state.scheme.AttrTitle;  // as while browsing
    // Copied after the key bar and the text attribute are set, since the help has to give back
    // both.
    const TextScreen before = state.screen;
    session->Run({key::F10, 'q', key::Enter}, ShowHelp);
    // F10 and 'q' leave the help open, so all three waits, the one that gets Enter included,
    // happen in the Help state.
    EXPECT_EQ(session->result.modal_at_wait(), (std::vector<Modal>(3, Modal::Help)));
    EXPECT_EQ(state.screen, before);
    EXPECT_EQ(state.ModalState, Modal::Browsing);
}

}  // namespace
