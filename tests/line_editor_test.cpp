// The line editor: every key of its table, insert and overwrite, the replace-on-first-key rule.
#include "system/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/headless_driver.h"
#include "support/headless_run.h"
#include "system/dialog_boxes.h"

namespace {

// The field is the six cells 10 to 15, both ends included. Typing never fills the last one, but
// text drawn there beforehand can.
constexpr int kLeft = 10;
constexpr int kRight = 15;  // the field holds at most 5 typed characters
constexpr int kRow = 5;
// The usual exit set of these tests. Keys such as Tab and Up are read and ignored under it.
constexpr EditExitSet kEscOrEnter = ExitOn({EditResult::Esc, EditResult::Enter});

// The field's cells, an empty (NUL) cell shown as '.'.
std::string FieldText(const TextScreen& screen) {
    // Reads the screen itself and not a string of the editor's, so a stale cell left behind by a
    // shift would show up.
    std::string text;
    for (int c = kLeft; c <= kRight; ++c) {
        const uint8_t ch = CharAt(screen, c, kRow);
        text.push_back(ch == 0 ? '.' : static_cast<char>(ch));
    }
    return text;
}

// A dot in the text stands for an empty cell, in the same notation FieldText returns, so a case's
// before and after can be compared by eye. A real dot therefore can't be drawn.
void DrawField(ProgramState& state, const std::string& text, uint8_t attr = kLineFieldAttr) {
    // Emptying the whole field first matters when a test draws twice in one session: cells the new
    // text skips must not keep old characters.
    FillCells(state, 0, attr, kLeft, kRight, kRow);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '.') PutChar(state.screen, kLeft + static_cast<int>(i), kRow, text[i]);
    }
}

// The column is a screen column and not an offset in the field: 12 means two cells right of kLeft.
struct EditCase {
    const char* what;
    std::string before;
    std::vector<KeyCode> keys;  // Enter follows
    std::string after;
    int column;
};

// A pre-filled field starts in a replace state, in which the first typed character clears it.
// Home, Backspace, Del and extended keys keep that state; Left, Right, End and Ins end it, even
// where the cursor can't move.
TEST(LineEditor, KeyTable) {
    // Typing works up to column 14. In "abcde." Left then x pushes the text right and drops the e,
    // giving "xabcd.". Del moves the cells after the cursor one to the left but has nothing to put
    // in column 15, so "abcdef" becomes "bcdeff". End goes just past the text, which for six
    // characters is column 16, outside the field.
    const std::vector<EditCase> cases = {
        {"typing replaces the pre-filled text", "abc...", {'x', 'y'}, "xy....", 12},
        {"Home keeps the replace state", "abc...", {key::Home, 'x'}, "x.....", 11},
        {"Backspace keeps the replace state", "abc...", {key::Backspace, 'x'}, "x.....", 11},
        {"Del first clears the field", "abc...", {key::Del}, "......", 10},
        {"Del keeps the replace state", "abc...", {key::Del, 'x', 'y'}, "xy....", 12},
        {"after Left the text is edited", "abc...", {key::Left, 'x'}, "xabc..", 11},
        {"after Right the text is edited", "abc...", {key::Right, 'x'}, "axbc..", 12},
        {"after End the text is edited", "abc...", {key::End, 'x'}, "abcx..", 14},
        {"after Ins the text is overwritten", "abc...", {key::Ins, 'x'}, "xbc...", 11},
        {"Ins twice inserts again", "abc...", {key::Ins, key::Ins, 'x'}, "xabc..", 11},
        {"a full field in insert mode loses the character at right - 1",
         "abcde.",
         {key::Left, 'x'},
         "xabcd.",
         11},
        {"typing at right does nothing", "abcde.", {key::End, 'x'}, "abcde.", 15},
        {"overwrite stops at right - 1",
         "......",
         {key::Ins, '1', '2', '3', '4', '5', '6'},
         "12345.",
         15},
        {"End on a field filled to right goes to right + 1", "abcdef", {key::End}, "abcdef", 16},
        {"typing at right + 1 does nothing", "abcdef", {key::End, 'x'}, "abcdef", 16},
        {"Left from right + 1 comes back", "abcdef", {key::End, key::Left}, "abcdef", 15},
        {"Backspace from right + 1 comes back", "abcdef", {key::End, key::Backspace}, "abcdef", 15},
        {"End on an empty field stays at left", "......", {key::End}, "......", 10},
        {"Backspace closes the gap",
         "abcde.",
         {key::End, key::Left, key::Left, key::Backspace},
         "abde..",
         12},
        {"Backspace at left does nothing", "ab....", {key::Left, key::Backspace}, "ab....", 10},
        {"Del closes the gap under the cursor",
         "abcde.",
         {key::End, key::Left, key::Left, key::Left, key::Del},
         "abde..",
         12},
        {"Del leaves the cell at right as it was", "abcdef", {key::Left, key::Del}, "bcdeff", 10},
        {"Del at right does nothing", "abcdef", {key::End, key::Left, key::Del}, "abcdef", 15},
        {"Right moves only over text",
         "ab....",
         {key::Left, key::Right, key::Right, key::Right, key::Right},
         "ab....",
         12},
        {"Right on an empty field stays", "......", {key::Right}, "......", 10},
        {"Home goes to left", "abc...", {key::End, key::Home, 'x'}, "xabc..", 11},
        {"extended keys change nothing and keep the replace state",
         "abc...",
         {key::F1, key::PgUp, key::CtrlLeft, key::ShiftF7, key::Unknown, 0, 'x'},
         "x.....",
         11},
        {"extended keys leave an edited text alone",
         "abc...",
         {key::End, key::F2, key::PgDn, key::CtrlHome, key::Unknown, 0},
         "abc...",
         13},
        {"Tab, Shift-Tab, Up and Down outside the exit set change nothing",
         "abc...",
         {key::Tab, key::ShiftTab, key::Up, key::Down, 'x'},
         "x.....",
         11},
        {"characters above 127 are typed like any other",
         "......",
         {0x84, 0xFF},
         "\x84\xFF....",
         12},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session for each case keeps the replace state, insert mode and cursor of one case
        // out of the next.
        auto session = StartBoxSession();
        ProgramState& state = session->state();
        DrawField(state, c.before);
        state.InsertMode = false;  // the editor starts in insert mode whatever it was
        std::vector<KeyCode> keys = c.keys;
        // Enter is in the exit set and changes neither text nor cursor, so the checks see what the
        // case's last key left.
        keys.push_back(key::Enter);
        EditResult result = EditResult::None;
        const int code = session->Run(
            keys, [&](ProgramState& s) { result = EditLine(s, kLeft, kRight, kRow, kEscOrEnter); });
        EXPECT_EQ(code, -1);
        EXPECT_EQ(result, EditResult::Enter);
        EXPECT_EQ(FieldText(state.screen), c.after);
        // Both the text and the cursor are checked, because several keys, such as End, differ only
        // in where they leave the cursor.
        EXPECT_EQ(state.screen.cursor_col, c.column);
        EXPECT_EQ(state.screen.cursor_row, kRow);
        EXPECT_EQ(state.LastKey, key::Enter);
    }
}

// One screen is kept for each wait for a key, taken before that key acts. Five keys give five
// columns: 10 at the start, 13 after End, 12 after Left, 13 after the x and 10 after Home. Enter
// ends the edit, so no wait follows it.
TEST(LineEditor, TheTextCursorFollowsTheColumnAfterEveryKey) {
    auto session = StartBoxSession();
    ProgramState& state = session->state();
    DrawField(state, "abc...");
    session->Run({key::End, key::Left, 'x', key::Home, key::Enter},
                 [](ProgramState& s) { EditLine(s, kLeft, kRight, kRow, kEscOrEnter); });
    std::vector<int> columns;
    for (const TextScreen& screen : session->result.at_wait) columns.push_back(screen.cursor_col);
    EXPECT_EQ(columns, (std::vector<int>{10, 13, 12, 13, 10}));
    EXPECT_EQ(FieldText(state.screen), "abxc..");
}

// The trailing 'z' in some cases must stay unread: with Tab, Up, Esc, 'z' the editor leaves at
// Esc, having used 3 keys.
TEST(LineEditor, EndsOnlyOnAResultInTheExitSet) {
    struct Case {
        EditExitSet exit_set;
        std::vector<KeyCode> keys;
        EditResult result;
        size_t keys_used;
    };
    const std::vector<Case> cases = {
        {kEscOrEnter, {key::Tab, key::Up, key::Esc, 'z'}, EditResult::Esc, 3},
        {ExitOn({EditResult::Tab}), {key::Esc, key::Enter, key::Tab, 'z'}, EditResult::Tab, 3},
        {ExitOn({EditResult::ShiftTab}), {key::Tab, key::ShiftTab}, EditResult::ShiftTab, 2},
        {ExitOn({EditResult::Up, EditResult::Down}), {'a', key::Down}, EditResult::Down, 2},
        {ExitOn({EditResult::Up, EditResult::Down}), {key::Up, 'z'}, EditResult::Up, 1},
        // At least one key is read; a set holding None ends after a key that gives no result.
        {ExitOn({EditResult::None}), {'a'}, EditResult::None, 1},
    };
    for (const Case& c : cases) {
        auto session = StartBoxSession();
        DrawField(session->state(), "......");
        EditResult result = EditResult::None;
        const int code = session->Run(c.keys, [&](ProgramState& s) {
            result = EditLine(s, kLeft, kRight, kRow, c.exit_set);
        });
        EXPECT_EQ(code, -1);
        EXPECT_EQ(result, c.result);
        // The result alone wouldn't show an editor that reads one key too many before it returns.
        EXPECT_EQ(session->result.keys_used, c.keys_used);
    }
}

// The field is drawn in 0x1E, a colour other than the editor's own, to show which edits recolour
// cells.
TEST(LineEditor, OnlyClearingTouchesAttributes) {
    auto session = StartBoxSession();
    ProgramState& state = session->state();
    DrawField(state, "abc...", 0x1E);
    // Left ends the replace state, so the text goes from abc to xabc, xbc and bc by moving
    // characters only. All six cells keep 0x1E.
    session->Run({key::Left, 'x', key::Del, key::Backspace, key::Enter},
                 [](ProgramState& s) { EditLine(s, kLeft, kRight, kRow, kEscOrEnter); });
    for (int c = kLeft; c <= kRight; ++c) EXPECT_EQ(AttrAt(state.screen, c, kRow), 0x1E);
    EXPECT_EQ(AttrAt(state.screen, kRight + 1, kRow), state.scheme.AttrByte);

    DrawField(state, "abc...", 0x1E);
    // Here x is the first key, so it clears the pre-filled field, and clearing gives all six cells
    // the editor's own attribute. The cells on either side must keep the screen's colour.
    session->Run({'x', key::Enter},
                 [](ProgramState& s) { EditLine(s, kLeft, kRight, kRow, kEscOrEnter); });
    for (int c = kLeft; c <= kRight; ++c) EXPECT_EQ(AttrAt(state.screen, c, kRow), kLineFieldAttr);
    EXPECT_EQ(AttrAt(state.screen, kLeft - 1, kRow), state.scheme.AttrByte);
    EXPECT_EQ(AttrAt(state.screen, kRight + 1, kRow), state.scheme.AttrByte);
}

// The editor starts in insert mode, so the first Ins shows the block of overwrite mode, the second
// the line of insert mode and the third the block again. Each checkpoint stands after its Ins and
// sees the cursor that key left.
TEST(LineEditor, InsShowsTheCursorOfTheMode) {
    auto session = StartBoxSession();
    ProgramState& state = session->state();
    DrawField(state, "abc...");
    session->RunSteps(ScriptSteps("Ins @overwrite Ins @insert Ins @overwrite_again Enter"),
                      [](ProgramState& s) { EditLine(s, kLeft, kRight, kRow, kEscOrEnter); });
    EXPECT_EQ(session->result.screen_at("overwrite").cursor_shape, CursorShape::Block);
    EXPECT_EQ(session->result.screen_at("insert").cursor_shape, CursorShape::Line);
    EXPECT_EQ(session->result.screen_at("overwrite_again").cursor_shape, CursorShape::Block);
    // Three switches from true end at false, and the mode stays in the program state after the
    // editor returns.
    EXPECT_FALSE(state.InsertMode);
}

}  // namespace
