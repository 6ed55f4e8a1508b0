// Clicks in the boxes: help closes on any click, the message box and the hex converter on their
// OK buttons, a click on the field not being edited moves there, the right button confirms
// like Enter; clicks made while a search runs are dropped.
#include <gtest/gtest.h>

#include <string>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "view/file_window.h"

namespace {

// On 25 rows the middle row is 12: the message box's OK button is row 10, columns 37-40; the
// converter's Hex field row 10, Decimal field row 13, OK row 15 (columns 32-40); the search
// box's hex field row 10, its character field row 12.
TEST(MouseBoxes, ClicksCloseOrConfirmTheBoxesOrMoveBetweenTheirFields) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 4000, 700);
    const struct {
        const char* what;
        const char* script;  // up to the checkpoint @x
        Modal modal;
        const char* after;  // what closes the box still open
        int64_t cursor;     // the offset under the upper cursor at the end
    } cases[] = {
        {"help, a click in the box", "F1 click 40 10", Modal::Browsing, "", 0},
        {"help, a click on the key bar", "F1 click 3 24", Modal::Browsing, "", 0},
        {"help, the right button", "F1 click 60 20 right", Modal::Browsing, "", 0},
        {"message, OK's first cell", "S-F7 click 37 10", Modal::Browsing, "", 0},
        {"message, OK's last cell", "S-F7 click 40 10", Modal::Browsing, "", 0},
        {"message, beside OK", "S-F7 click 36 10", Modal::Message, "Enter", 0},
        {"message, the right button", "S-F7 click 60 20 right", Modal::Browsing, "", 0},
        {"converter, OK", "F3 click 36 15", Modal::Browsing, "", 0},
        {"converter, the cell before OK", "F3 click 32 15", Modal::Browsing, "", 0},
        {"converter, the right button", "F3 click 5 5 right", Modal::Browsing, "", 0},
        {"converter, the other field", "F3 click 35 13", Modal::HexConverter, "Esc", 0},
        {"search, the other field", "F7 click 10 12", Modal::Search, "Esc", 0},
        {"search, the right button runs it", "F7 =41 click 5 5 right", Modal::Browsing, "", 65},
        {"go to, a click", "F5 =1F click 5 1", Modal::GoTo, "Enter", 31},
        {"go to, the right button goes", "F5 =1F click 5 1 right", Modal::Browsing, "", 31},
    };
    for (const auto& c : cases) {
        const HeadlessResult result =
            RunScript(a, b, std::string(c.script) + " @x " + c.after + " F10");
        ASSERT_EQ(result.exit_code, 0) << c.what;
        EXPECT_EQ(result.modal_at("x"), c.modal) << c.what;
        EXPECT_EQ(OffsetUnderCursor(*result.state, kUpperPane), c.cursor) << c.what;
    }
}

// The report's name box and the load box take the right button as Enter; the byte editor does
// not, so a stray click never writes a byte.
TEST(MouseBoxes, TheRightButtonConfirmsTheReportAndLoadBoxesButNotTheByteEditor) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 4000, 700);
    const std::string report = dir.Path("report.txt");
    const HeadlessResult reported = RunScript(a, b, "F2 =" + report + " click 60 20 right @x F10");
    ASSERT_EQ(reported.exit_code, 0);
    EXPECT_EQ(reported.modal_at("x"), Modal::Browsing);
    const std::vector<uint8_t> text = dir.Read("report.txt");
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "Comparing a.bin and b.bin\r\n000002BC: BC BD\r\n\r\n1 differences found\r\n");

    const std::string other = dir.Write("other.bin", "other");
    const HeadlessResult loaded = RunScript(a, b, "F9 =" + other + " click 60 20 right @x F10");
    ASSERT_EQ(loaded.exit_code, 0);
    EXPECT_EQ(loaded.modal_at("x"), Modal::Browsing);
    EXPECT_EQ(loaded.state->view.file[kUpperPane].FileSize, 5);

    const HeadlessResult edited = RunScript(a, b, "F4 =41 click 60 20 right @x Esc F10");
    ASSERT_EQ(edited.exit_code, 0);
    EXPECT_EQ(edited.modal_at("x"), Modal::ByteEditor);
    EXPECT_EQ(dir.Read("a.bin")[0], 0x00);
}

TEST(MouseBoxes, AClickOnTheConvertersOtherFieldEditsItThenTheFirstAgain) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 4000, 700);
    const HeadlessResult decimal = RunScript(a, b, "F3 click 35 13 =12 @typed Esc F10");
    ASSERT_EQ(decimal.exit_code, 0);
    EXPECT_EQ(RowText(decimal.screen_at("typed"), 10).substr(32, 2), std::string("C\0", 2));
    EXPECT_EQ(RowText(decimal.screen_at("typed"), 13).substr(32, 2), "12");
    EXPECT_EQ(decimal.state->converter.ConverterActiveField, ConverterField::Decimal);

    const HeadlessResult back = RunScript(a, b, "F3 click 35 13 click 40 10 =A Enter F10");
    ASSERT_EQ(back.exit_code, 0);
    EXPECT_EQ(back.state->converter.ConverterHexText, "A");
    EXPECT_EQ(back.state->converter.ConverterActiveField, ConverterField::Hex);
}

TEST(MouseBoxes, AClickOnTheSearchBoxsOtherFieldTypesThere) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 4000, 700);
    const HeadlessResult result = RunScript(a, b, "F7 click 28 12 =ab Esc F10");
    ASSERT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.state->search.ActiveField, 0);
    EXPECT_EQ(result.state->search.TypedLength, 2);
    EXPECT_EQ(result.state->search.TypedPattern[0], 'a');
    EXPECT_EQ(result.state->search.TypedPattern[1], 'b');
    const HeadlessResult back = RunScript(a, b, "F7 click 28 12 click 67 10 =41 Esc F10");
    ASSERT_EQ(back.exit_code, 0);
    EXPECT_EQ(back.state->search.ActiveField, 1);
    EXPECT_EQ(back.state->search.TypedPattern[0], 'A');
}

// A click or a wheel turn during a run is an event, not an Esc and a few letters: it neither
// stops the run nor acts when the run is over.
TEST(MouseBoxes, ClicksDuringASearchRunAreDropped) {
    ScratchFolder dir;
    const auto [a, b] = WriteOneByteApart(dir, 3000, 2000);
    const std::pair<const char*, int64_t> cases[] = {
        {"Right + !wheel 5 5 up !wheel 5 5 down !click 75 24 !click 40 14 right !press 0 11 "
         "@after F10",
         2000},
        {"F7 =BC Enter !click 75 24 !click 5 5 right !click 3 24 !press 0 6 @after F10", 0xBC},
    };
    for (const auto& [script, found] : cases) {
        const HeadlessResult result = RunScript(a, b, script);
        ASSERT_EQ(result.exit_code, 0) << script;
        EXPECT_EQ(result.keys_used, ScriptSteps(script).size()) << script;
        EXPECT_EQ(result.modal_at("after"), Modal::Browsing) << script;
        EXPECT_EQ(OffsetUnderCursor(*result.state, kUpperPane), found) << script;
    }
}

}  // namespace
