// The click tables and the places they name.
#include "system/click_tables.h"

#include <array>

#include "system/message_box.h"

namespace {

// Screen columns, counted from 0. A data row has the scroll column at 0, sixteen hex pairs three
// columns apart from 13 (the last pair at 58-59), and sixteen characters at 63-78.
// ByteColumnOfCell relies on this spacing, so these values must move together with whatever draws
// the rows.
constexpr int kLastCol = kScreenCols - 1;
constexpr int kSyncFirstCol = 68;
constexpr int kSyncLastCol = 73;
constexpr int kFirstHexCol = 13;
constexpr int kLastHexCol = 59;
constexpr int kFirstCharCol = 63;
constexpr int kLastCharCol = 78;
constexpr int kScrollCol = 0;

using enum ClickPlace;
using enum ClickAction;

// The left button. While browsing, the order matters: the first place that holds decides.
constexpr std::array kLeftRules{
    ClickRule{Modal::Browsing, OtherPaneData, PostKey, key::Space},
    ClickRule{Modal::Browsing, SyncMarker, PostKey, key::Enter},
    ClickRule{Modal::Browsing, UpperTitleRow, Nothing},
    ClickRule{Modal::Browsing, ActiveUpArrow, StartHoldUp},
    ClickRule{Modal::Browsing, ActiveDownArrow, StartHoldDown},
    ClickRule{Modal::Browsing, ActiveTrackBelowThumb, StartHoldPageDown},
    ClickRule{Modal::Browsing, ActiveTrackAboveThumb, StartHoldPageUp},
    ClickRule{Modal::Browsing, ActiveThumb, StartHoldDrag},
    ClickRule{Modal::Browsing, ActiveCharCells, PlaceOnByte},
    ClickRule{Modal::Browsing, ActiveHexDigits, PlaceOnByte},
    ClickRule{Modal::Browsing, ActivePaneData, Nothing},
    ClickRule{Modal::Browsing, KeyBarCells, KeyBarKey},
    ClickRule{Modal::Help, Anywhere, PostKey, key::Enter},
    ClickRule{Modal::Message, MessageOk, PostKey, key::Enter},
};

// The right button stands for Shift on the key bar, and confirms the help and the message box.
constexpr std::array kRightRules{
    ClickRule{Modal::Browsing, KeyBarCells, ShiftedBarKey},
    ClickRule{Modal::Help, Anywhere, PostKey, key::Enter},
    ClickRule{Modal::Message, Anywhere, PostKey, key::Enter},
};

// The left button while the shifted bar shows: its three keys, and nothing anywhere else.
constexpr std::array kShiftedLeftRules{
    ClickRule{Modal::Browsing, KeyBarCells, ShiftedBarKey},
};

// The fields are eight columns wide and meet without a gap, so each column 0-79 falls in exactly
// one. A field with key::None still takes up its columns: KeyBarFieldAt gives it back rather than
// nullptr, and the caller must check the key.
constexpr std::array kKeyBar{
    KeyBarField{0, 7, key::F1, key::None},      KeyBarField{8, 15, key::F2, key::None},
    KeyBarField{16, 23, key::F3, key::None},    KeyBarField{24, 31, key::F4, key::ShiftF4},
    KeyBarField{32, 39, key::F5, key::None},    KeyBarField{40, 47, key::None, key::None},
    KeyBarField{48, 55, key::F7, key::ShiftF7}, KeyBarField{56, 63, key::None, key::None},
    KeyBarField{64, 71, key::F9, key::None},    KeyBarField{72, 79, key::F10, key::ShiftF10},
};

bool InRow(int row, int first, int last) { return row >= first && row <= last; }

bool InCells(int col, int row, int first_col, int last_col, int on_row) {
    return row == on_row && col >= first_col && col <= last_col;
}

// Only the row counts here; a place that needs certain columns tests them itself.
bool InPaneData(const ProgramState& state, PaneId p, int row) {
    return InRow(row, state.geo.FirstRow[p], state.geo.LastRow[p]);
}

// A cell of the active pane's scroll column, and where it lies against the arrows and thumb.
enum class ScrollPart { None, UpArrow, DownArrow, BelowThumb, AboveThumb, Thumb };

// Gives one part for a cell, so the five scroll places of the active pane can never hold at the
// same time.
ScrollPart ScrollPartAt(const ProgramState& state, int col, int row) {
    const PaneId p = state.ActivePane;
    if (col != kScrollCol || !InPaneData(state, p, row)) return ScrollPart::None;
    const int thumb = state.view.pane[p].ThumbRow;
    // The arrows are tested before the thumb, so an end row counts as its arrow even if ThumbRow
    // equals it.
    if (row == state.geo.FirstRow[p]) return ScrollPart::UpArrow;
    if (row == state.geo.LastRow[p]) return ScrollPart::DownArrow;
    if (row > thumb) return ScrollPart::BelowThumb;
    if (row < thumb) return ScrollPart::AboveThumb;
    return ScrollPart::Thumb;
}

}  // namespace

// The spans point at constant arrays that live as long as the program, so a caller may keep a span
// or a pointer to a rule.
std::span<const ClickRule> ClickRules(ClickTable table) {
    switch (table) {
        case ClickTable::Left:
            return kLeftRules;
        case ClickTable::Right:
            return kRightRules;
        case ClickTable::ShiftedLeft:
            return kShiftedLeftRules;
    }
    // Reached only by a value outside the enum; the empty span makes FindClickRule find nothing.
    return {};
}

std::span<const KeyBarField> KeyBarFields() { return kKeyBar; }

// Both halves of a row lead to the same byte: column 64 gives 1 as a character, and column 16
// gives (16 - 13) / 3 = 1 as a hex digit.
int ByteColumnOfCell(int col) {
    if (col >= kFirstCharCol && col <= kLastCharCol) return col - kFirstCharCol;
    // Each pair takes three columns, and remainder 2 is the blank after it: column 15 gives (15 -
    // 13) % 3 = 2, hence -1.
    if (col >= kFirstHexCol && col <= kLastHexCol && (col - kFirstHexCol) % 3 != 2) {
        return (col - kFirstHexCol) / 3;
    }
    return -1;
}

bool ClickPlaceHolds(const ProgramState& state, ClickPlace place, int col, int row) {
    const Geometry& g = state.geo;
    const PaneId active = state.ActivePane;
    switch (place) {
        case Anywhere:
            return true;
        case OtherPaneData:
            return InPaneData(state, OtherPane(active), row);
        case SyncMarker:
            return InCells(col, row, kSyncFirstCol, kSyncLastCol, g.TitleRow[kUpperPane]);
        case UpperTitleRow:
            return row == g.TitleRow[kUpperPane];
        case ActiveUpArrow:
            return ScrollPartAt(state, col, row) == ScrollPart::UpArrow;
        case ActiveDownArrow:
            return ScrollPartAt(state, col, row) == ScrollPart::DownArrow;
        case ActiveTrackBelowThumb:
            return ScrollPartAt(state, col, row) == ScrollPart::BelowThumb;
        case ActiveTrackAboveThumb:
            return ScrollPartAt(state, col, row) == ScrollPart::AboveThumb;
        case ActiveThumb:
            return ScrollPartAt(state, col, row) == ScrollPart::Thumb;
        case ActiveCharCells:
            return InPaneData(state, active, row) && col >= kFirstCharCol && col <= kLastCharCol;
        // ByteColumnOfCell answers for the character cells too, so the column limit keeps those
        // out of this place.
        case ActiveHexDigits:
            return InPaneData(state, active, row) && col <= kLastHexCol &&
                   ByteColumnOfCell(col) >= 0;
        case ActivePaneData:
            return InPaneData(state, active, row);
        case KeyBarCells:
            return row == g.KeyBarRow && col >= 0 && col <= kLastCol;
        case MessageOk:
            // The button's row is counted from HalfRows, so it follows the screen's height.
            return InCells(col, row, kMessageOkFirstCol, kMessageOkLastCol,
                           g.HalfRows + kMessageOkRowFromHalf);
    }
    return false;
}

// A rule with the action Nothing also ends the search. A left press on the upper title row at
// column 70 meets SyncMarker first and gives Enter; at column 10 it stops at UpperTitleRow and
// does nothing.
const ClickRule* FindClickRule(const ProgramState& state, ClickTable table, int col, int row) {
    for (const ClickRule& rule : ClickRules(table)) {
        if (rule.modal == state.ModalState && ClickPlaceHolds(state, rule.place, col, row)) {
            return &rule;
        }
    }
    return nullptr;
}

const KeyBarField* KeyBarFieldAt(int col) {
    for (const KeyBarField& field : kKeyBar) {
        if (col >= field.first_col && col <= field.last_col) return &field;
    }
    return nullptr;
}
