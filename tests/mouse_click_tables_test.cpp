// The click tables and the boxes' own clicks: the key code a press gives, for every box and the
// cells that matter, on a 25-row and a 50-row screen. The boxes themselves need not be drawn:
// the tables read ModalState and the state the boxes keep, and a box that answers its clicks
// itself is noted on the screen with its click function, as opening it notes it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/hex_converter.h"
#include "commands/search_dialog.h"
#include "program_state.h"
#include "support/fixture_files.h"
#include "support/session.h"
#include "system/box_scaffold.h"
#include "system/click_tables.h"
#include "system/mouse.h"

namespace {

// Each case sets up one program state, sends one mouse press through KeyOfMouseReport and compares
// the key code that comes back. The tests list their cases as ClickCase rows and hand them to
// ExpectKeys, which opens a session per row and writes the modal, the key bar and the active
// fields straight into the state. For a box with a click function of its own, OwnClickOf supplies
// the function to note. The last two tests send no press and check the rule and key bar tables
// themselves.
constexpr MouseButton L = MouseButton::Left;
constexpr MouseButton R = MouseButton::Right;
constexpr KeyCode kNone = key::None;

// An aggregate filled by position, column before row, both counted from 0. The two flags may be
// left off; a row that needs other_field must write shifted_bar first, as in {X, L, 32, 10,
// key::Tab, false, true}.
struct ClickCase {
    Modal modal;
    MouseButton button;
    int col;
    int row;
    KeyCode key;
    bool shifted_bar = false;  // the shifted key bar on the screen
    bool other_field = false;  // the converter's Decimal field, the search box's character field
};

// Names the failing row, since all rows of a test share one EXPECT_EQ. The modal appears as its
// enum number, and the flags only when set.
std::string Describe(const ClickCase& c, int rows) {
    return "modal " + std::to_string(static_cast<int>(c.modal)) +
           (c.button == R ? " right " : " left ") + std::to_string(c.col) + "," +
           std::to_string(c.row) + " on " + std::to_string(rows) + " rows" +
           (c.shifted_bar ? ", shifted bar" : "") + (c.other_field ? ", other field" : "");
}

// The click function the box opens with, for the boxes that answer their clicks themselves.
BoxClickOf OwnClickOf(Modal modal) {
    // A modal that ends in nullptr gets no note in ExpectKeys, so its expected keys must come
    // without a click function. A new box that answers its own clicks needs a case here.
    switch (modal) {
        case Modal::HexConverter:
            return HexConverterClick;
        case Modal::Search:
            return SearchBoxClick;
        case Modal::Compare:
        case Modal::GoTo:
        case Modal::NewFile:
            return RightClickConfirms;
        default:
            return nullptr;
    }
}

void ExpectKeys(int rows, std::initializer_list<ClickCase> cases) {
    ScratchFolder dir;
    // 5,000 bytes are well over a page (176 bytes on 25 rows), so there is track below the thumb
    // for the PgDn case.
    const std::string a = dir.Write("a", CountingBytes(5000));
    const std::string b = dir.Write("b", CountingBytes(5000, 1));
    for (const ClickCase& c : cases) {
        // A new session for each row: a press on the scroll column leaves a hold in the state,
        // which would otherwise carry over into the next row.
        auto session = OpenSession(a, b, rows);
        ProgramState& state = session->state();
        state.ModalState = c.modal;
        if (OwnClickOf(c.modal) != nullptr) {
            NoteBoxShown(state, nullptr, SaveSlot::UnderBox, OwnClickOf(c.modal));
        }
        state.keyboard.ShiftBarShown = c.shifted_bar;
        // Both boxes' fields are set for every row, whichever modal it has. A press on a field
        // gives Tab only while the other field is active: with Hex active, row 13 gives Tab and
        // row 10 nothing, and with Decimal active it is the reverse.
        state.converter.ConverterActiveField =
            c.other_field ? ConverterField::Decimal : ConverterField::Hex;
        // 0 is the character field. With it active a press on row 10 gives Tab; with 1, the
        // default here, row 12 does.
        state.search.ActiveField = c.other_field ? 0 : 1;
        EXPECT_EQ(KeyOfMouseReport(state, MouseReport{c.button, MouseAction::Press, c.col, c.row}),
                  c.key)
            << Describe(c, rows);
    }
}

constexpr Modal B = Modal::Browsing;

// A field is eight columns wide, so column 23 is in the third (23 / 8 = 2) and column 24 starts
// the fourth. The sixth and eighth fields, from columns 40 and 56, give nothing. The right button
// answers only on the fourth, seventh and tenth, and the shifted bar limits the left button to the
// same three and shuts off the panes.
TEST(ClickTables, BrowsingKeyBarFieldsGiveTheirKeysAndTheRightButtonTheShiftedOnes) {
    ExpectKeys(25, {
                       {B, L, 0, 24, key::F1},
                       {B, L, 7, 24, key::F1},
                       {B, L, 8, 24, key::F2},
                       {B, L, 23, 24, key::F3},
                       {B, L, 24, 24, key::F4},
                       {B, L, 39, 24, key::F5},
                       {B, L, 40, 24, kNone},
                       {B, L, 47, 24, kNone},
                       {B, L, 48, 24, key::F7},
                       {B, L, 55, 24, key::F7},
                       {B, L, 56, 24, kNone},
                       {B, L, 63, 24, kNone},
                       {B, L, 64, 24, key::F9},
                       {B, L, 72, 24, key::F10},
                       {B, L, 79, 24, key::F10},
                       {B, R, 24, 24, key::ShiftF4},
                       {B, R, 31, 24, key::ShiftF4},
                       {B, R, 48, 24, key::ShiftF7},
                       {B, R, 55, 24, key::ShiftF7},
                       {B, R, 72, 24, key::ShiftF10},
                       {B, R, 79, 24, key::ShiftF10},
                       {B, R, 3, 24, kNone},
                       {B, R, 23, 24, kNone},
                       {B, R, 32, 24, kNone},
                       {B, R, 64, 24, kNone},
                       {B, R, 40, 5, kNone},
                       {B, R, 70, 0, kNone},
                       // With the shifted bar shown the left button gives its three keys alone.
                       {B, L, 24, 24, key::ShiftF4, true},
                       {B, L, 50, 24, key::ShiftF7, true},
                       {B, L, 75, 24, key::ShiftF10, true},
                       {B, L, 3, 24, kNone, true},
                       {B, L, 28, 3, kNone, true},
                       {B, L, 40, 15, kNone, true},
                       {B, R, 75, 24, key::ShiftF10, true},
                   });
}

// The upper pane is active, so a press in the lower one gives Space, even on row 13 of column 0,
// where that pane has its own up arrow. In the upper pane, byte i has its hex digits on columns 13
// + 3i and 14 + 3i and its character on 63 + i: byte 15 ends on column 59 and shows its character
// on 78. Column 15 is the gap after byte 0.
TEST(ClickTables, BrowsingPanesGiveTheirKeysTheFirstPlaceThatHoldsDeciding) {
    ExpectKeys(25, {
                       {B, L, 40, 15, key::Space},
                       {B, L, 0, 13, key::Space},
                       {B, L, 79, 23, key::Space},
                       {B, L, 68, 0, key::Enter},
                       {B, L, 73, 0, key::Enter},
                       {B, L, 67, 0, kNone},
                       {B, L, 74, 0, kNone},
                       {B, L, 0, 0, kNone},
                       {B, L, 0, 1, key::Up},
                       {B, L, 0, 11, key::Down},
                       {B, L, 0, 6, key::PgDn},
                       {B, L, 0, 2, kNone},
                       {B, L, 13, 3, key::ByteClicked},
                       {B, L, 14, 3, key::ByteClicked},
                       {B, L, 15, 3, kNone},
                       {B, L, 59, 3, key::ByteClicked},
                       {B, L, 60, 3, kNone},
                       {B, L, 62, 3, kNone},
                       {B, L, 63, 1, key::ByteClicked},
                       {B, L, 78, 11, key::ByteClicked},
                       {B, L, 79, 11, kNone},
                       {B, L, 5, 3, kNone},
                       {B, L, 30, 12, kNone},
                   });
}

// The key bar moves to row 49 and the upper pane's down arrow to row 23. Row 24 is now the lower
// pane's title and row 48 belongs to no pane, so both give nothing on column 3. The boxes sit 12
// rows lower on the same columns: the message button goes from row 10 to 22, the search field from
// 12 to 24.
TEST(ClickTables, AFiftyRowScreenAnswersOnItsOwnRows) {
    ExpectKeys(50, {
                       {B, L, 3, 49, key::F1},
                       {B, L, 50, 49, key::F7},
                       {B, R, 75, 49, key::ShiftF10},
                       {B, L, 24, 49, key::ShiftF4, true},
                       {B, L, 3, 48, kNone},
                       {B, L, 3, 24, kNone},
                       {B, L, 40, 30, key::Space},
                       {B, L, 0, 23, key::Down},
                       {Modal::Message, L, 38, 22, key::Enter},
                       {Modal::HexConverter, L, 36, 27, key::Enter},
                       {Modal::HexConverter, L, 35, 25, key::Tab},
                       {Modal::Search, L, 10, 24, key::Tab},
                   });
}

TEST(ClickTables, BoxesTakeTheirButtonsAndFieldsAndTheRightButtonAsEnter) {
    constexpr Modal H = Modal::Help, C = Modal::Compare, X = Modal::HexConverter,
                    E = Modal::ByteEditor, G = Modal::GoTo, S = Modal::Search, N = Modal::NewFile,
                    M = Modal::Message;
    // The rows probe both edges of a target and the cell beyond: the converter's button spans
    // columns 32 to 40, so 31 and 41 give nothing. The byte editor is the exception to the right
    // button's Enter and ignores both buttons. The help takes a left press anywhere, even on the
    // key bar row.
    ExpectKeys(25, {
                       {H, L, 5, 5, key::Enter},
                       {H, L, 3, 24, key::Enter},
                       {H, R, 5, 5, key::Enter},
                       {C, L, 40, 10, kNone},
                       {C, R, 40, 10, key::Enter},
                       {X, L, 32, 15, key::Enter},
                       {X, L, 40, 15, key::Enter},
                       {X, L, 31, 15, kNone},
                       {X, L, 41, 15, kNone},
                       {X, L, 32, 13, key::Tab},
                       {X, L, 42, 13, key::Tab},
                       {X, L, 43, 13, kNone},
                       {X, L, 35, 10, kNone},
                       {X, L, 32, 10, key::Tab, false, true},
                       {X, L, 40, 10, key::Tab, false, true},
                       {X, L, 41, 10, kNone, false, true},
                       {X, L, 35, 13, kNone, false, true},
                       {X, R, 5, 5, key::Enter},
                       {E, L, 40, 10, kNone},
                       {E, R, 40, 10, kNone},
                       {G, L, 5, 1, kNone},
                       {G, R, 5, 1, key::Enter},
                       {S, L, 8, 12, key::Tab},
                       {S, L, 28, 12, key::Tab},
                       {S, L, 29, 12, kNone},
                       {S, L, 8, 10, kNone},
                       {S, L, 8, 10, key::Tab, false, true},
                       {S, L, 67, 10, key::Tab, false, true},
                       {S, L, 68, 10, kNone, false, true},
                       {S, L, 10, 12, kNone, false, true},
                       {S, R, 5, 5, key::Enter},
                       {N, L, 40, 10, kNone},
                       {N, R, 40, 10, key::Enter},
                       {M, L, 37, 10, key::Enter},
                       {M, L, 40, 10, key::Enter},
                       {M, L, 36, 10, kNone},
                       {M, L, 41, 10, kNone},
                       {M, L, 38, 9, kNone},
                       {M, R, 5, 5, key::Enter},
                       // The shifted bar takes the left button from every box.
                       {H, L, 5, 5, kNone, true},
                       {M, L, 38, 10, kNone, true},
                   });
}

// Browsing, the help and the message box have their rules for both buttons in the tables; the
// other boxes answer for themselves (their cases above).
TEST(ClickTables, EveryBoxTheTablesServeHasItsRulesForBothButtons) {
    for (const ClickTable table : {ClickTable::Left, ClickTable::Right}) {
        // Rebuilt for each table, so a rule for the left button cannot hide a missing one for the
        // right.
        std::set<Modal> covered;
        for (const ClickRule& rule : ClickRules(table)) covered.insert(rule.modal);
        for (Modal modal : {Modal::Browsing, Modal::Help, Modal::Message}) {
            EXPECT_TRUE(covered.count(modal)) << static_cast<int>(modal);
        }
    }
}

TEST(ClickTables, TheKeyBarFieldsCoverEveryColumnOnce) {
    // The first column not yet covered. The fields must come in order from left to right: a gap or
    // an overlap makes the next first_col differ from it.
    int next = 0;
    for (const KeyBarField& field : KeyBarFields()) {
        EXPECT_EQ(field.first_col, next);
        EXPECT_EQ(field.last_col, field.first_col + 7);
        next = field.last_col + 1;
    }
    // Catches what the loop cannot see: a missing last field, or an empty table, which would leave
    // next at 0.
    EXPECT_EQ(next, kScreenCols);
}

}  // namespace
