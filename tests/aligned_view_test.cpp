// The aligned view (Shift-F6) through the headless host: the columns with their gaps, the
// addresses and status fields, the cursor over gaps, "+" and "-" over edits, F4 and Shift-F4 on
// gaps, F5 and F7 landing on their columns, leaving the view, a resize, the mouse, the
// computation's box, its Esc and its limit, and the alignment kept between two switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/aligned_keys.h"
#include "frame/main_loop.h"
#include "host/terminal_colours.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "view/aligned_render.h"
#include "view/file_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Upper file A of seeded bytes; lower file B the same with `n` bytes 01, 02, ... inserted at
// `at` of A (or, with n < 0, -n bytes of A deleted there).
struct Pair {
    Bytes a;
    Bytes b;
    std::string a_name;
    std::string b_name;
};
Pair MakePair(const ScratchFolder& dir, size_t size, size_t at, int n) {
    Pair pair;
    pair.a = SeededBytes(size, 7);
    pair.b = pair.a;
    if (n >= 0) {
        for (int k = 0; k < n; ++k) {
            pair.b.insert(pair.b.begin() + static_cast<std::ptrdiff_t>(at) + k,
                          static_cast<uint8_t>(k + 1));
        }
    } else {
        pair.b.erase(pair.b.begin() + static_cast<std::ptrdiff_t>(at),
                     pair.b.begin() + static_cast<std::ptrdiff_t>(at) - n);
    }
    pair.a_name = dir.Write("a.bin", pair.a);
    pair.b_name = dir.Write("b.bin", pair.b);
    return pair;
}

int Row(const ProgramState& state, PaneId p, int line) { return state.geo.FirstRow[p] + line; }

// The three cells of column i on a row: the two hex digits and the character.
struct Shown {
    std::string hex;
    uint8_t ch;
    uint8_t attr;
};
Shown CellsOf(const TextScreen& screen, int i, int row) {
    return Shown{RowText(screen, row, HexCol(i), HexCol(i) + 1), CellAt(screen, CharCol(i), row).ch,
                 CellAt(screen, CharCol(i), row).attr};
}

std::string OffsetField(const TextScreen& screen, int title_row) {
    return RowText(screen, title_row, 58, 65);
}

TEST(AlignedView, GapsAddressesAndMarkingInColourAndMonochrome) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 300, 40, 5);
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        const HeadlessResult run =
            RunScript(f.a_name, f.b_name, "S-F6 @on F1 @help Esc F10", 25, mono);
        ASSERT_EQ(run.exit_code, 0);
        const TextScreen& on = run.screen_at("on");
        const ProgramState& state = *run.state;
        const ColorScheme& c = state.scheme;
        EXPECT_NE(c.AttrGap, c.AttrByte);
        EXPECT_NE(c.AttrGap, c.AttrDiff);
        const int upper = Row(state, kUpperPane, 2);  // columns 32-47
        const int lower = Row(state, kLowerPane, 2);
        for (int i = 8; i <= 12; ++i) {
            const Shown gap = CellsOf(on, i, upper);
            EXPECT_EQ(gap.hex, "--") << i;
            EXPECT_EQ(gap.ch, ' ') << i;
            EXPECT_EQ(gap.attr, c.AttrGap) << i;
            EXPECT_EQ(CellAt(on, HexCol(i), upper).attr, c.AttrGap) << i;
            const Shown inserted = CellsOf(on, i, lower);
            EXPECT_EQ(inserted.ch, i - 7) << i;
            EXPECT_EQ(inserted.attr, c.AttrDiff) << i;
        }
        // The bytes after the insertion stand side by side again and are equal.
        for (int i : {7, 13, 15}) {
            EXPECT_EQ(CellsOf(on, i, upper).hex, CellsOf(on, i, lower).hex) << i;
            EXPECT_EQ(CellsOf(on, i, upper).attr, c.AttrByte) << i;
            EXPECT_EQ(CellsOf(on, i, lower).attr, c.AttrByte) << i;
        }
        for (int line = 4; line < state.geo.PageLines; ++line) {
            EXPECT_EQ(CellsOf(on, 5, Row(state, kLowerPane, line)).attr, c.AttrByte) << line;
        }
        // Each row's address is its pane's first byte in the row: the upper file has five
        // bytes fewer from row 3 on.
        EXPECT_EQ(RowText(on, upper, 2, 10), "00000020:");
        EXPECT_EQ(RowText(on, Row(state, kUpperPane, 3), 2, 10), "0000002B:");
        EXPECT_EQ(RowText(on, Row(state, kLowerPane, 3), 2, 10), "00000030:");
        EXPECT_EQ(RowText(on, 0, 76, 79), "  0%");
        EXPECT_EQ(RowText(on, 0, 68, 73), ">sync<");
        // The key bar is the positional view's, and the help box does not name Shift-F6.
        EXPECT_EQ(RowText(on, 24), RowText(run.at_wait.front(), 24));
        EXPECT_TRUE(ScreenShows(run.screen_at("help"), "F6"));
        EXPECT_FALSE(ScreenShows(run.screen_at("help"), "Shift-F6"));
        EXPECT_FALSE(ScreenShows(run.screen_at("help"), "S-F6"));
    }
}

TEST(AlignedView, TheCursorOverAGapShowsTheNextByteAndBothBytes) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 300, 40, 5);
    // Column 41: the second gap of the upper pane, the inserted 02 in the lower one; then
    // column 46, past the insertion, where the columns are equal again.
    const HeadlessResult run =
        RunScript(f.a_name, f.b_name, "S-F6 Down*2 Right*9 @gap Right*5 @after F10");
    ASSERT_EQ(run.exit_code, 0);
    const TextScreen& gap = run.screen_at("gap");
    const int half = run.state->geo.HalfRows;
    EXPECT_EQ(OffsetField(gap, 0), "00000028");     // the upper file's next byte
    EXPECT_EQ(OffsetField(gap, half), "00000029");  // the lower file's byte
    EXPECT_EQ(RowText(gap, 0, 39, 43), "-- 02");
    EXPECT_EQ(CellAt(gap, 48, 0).ch, ' ');
    EXPECT_EQ(CellAt(gap, 50, 0).ch, 0x02);
    // A gap always differs: the cursor shows it so.
    EXPECT_EQ(CellAt(gap, HexCol(9), Row(*run.state, kUpperPane, 2)).attr,
              run.state->scheme.AttrCursorDiff);
    const TextScreen& after = run.screen_at("after");
    EXPECT_EQ(OffsetField(after, 0), "00000029");
    EXPECT_EQ(OffsetField(after, half), "0000002E");
    EXPECT_EQ(RowText(after, 0, 39, 50), std::string(12, ' '));
}

// A 3,000-byte file and a copy with an insertion of 10 bytes at 500, four bytes changed at 1,500
// and 7 bytes deleted at 2,500 (offsets of the upper file).
Pair ThreeEdits(const ScratchFolder& dir) {
    Pair pair;
    pair.a = SeededBytes(3000, 11);
    pair.b = pair.a;
    pair.b.erase(pair.b.begin() + 2500, pair.b.begin() + 2507);
    for (int k = 0; k < 4; ++k) pair.b[1500 + k] ^= 0xFF;
    pair.b.insert(pair.b.begin() + 500, 10, 0xEE);
    pair.a_name = dir.Write("a.bin", pair.a);
    pair.b_name = dir.Write("b.bin", pair.b);
    return pair;
}

TEST(AlignedView, PlusAndMinusGoOverEditsAndShiftF7RepeatsTheStep) {
    ScratchFolder dir;
    const Pair f = ThreeEdits(dir);
    const HeadlessResult run =
        RunScript(f.a_name, f.b_name,
                  "S-F6 + @first + @second + @third + @none Enter - @back S-F7 @again F10");
    ASSERT_EQ(run.exit_code, 0);
    const int half = run.state->geo.HalfRows;
    struct Stop {
        const char* checkpoint;
        const char* upper;
        const char* lower;
    };
    // The insertion begins at column 500; the changed bytes at column 1,510 (1,500 of the upper
    // file, 1,510 of the lower); the deletion at column 2,510.
    const Stop stops[] = {
        {"first", "000001F4", "000001F4"}, {"second", "000005DC", "000005E6"},
        {"third", "000009C4", "000009CE"}, {"back", "000005DC", "000005E6"},
        {"again", "000001F4", "000001F4"},
    };
    for (const Stop& stop : stops) {
        const TextScreen& screen = run.screen_at(stop.checkpoint);
        EXPECT_EQ(OffsetField(screen, 0), stop.upper) << stop.checkpoint;
        EXPECT_EQ(OffsetField(screen, half), stop.lower) << stop.checkpoint;
        // The edit's first column stands at the top-left of both panes.
        EXPECT_EQ(CellAt(screen, HexCol(0), 1).attr, run.state->scheme.AttrCursorDiff)
            << stop.checkpoint;
    }
    EXPECT_TRUE(ScreenShows(run.screen_at("none"), "Target not found"));
    EXPECT_EQ(run.modal_at("none"), Modal::Message);
    EXPECT_TRUE(run.state->aligned.on);
}

TEST(AlignedView, F4AndShiftF4DoNothingOnAGapAndWriteOnBytes) {
    ScratchFolder dir;
    const Pair insertion = MakePair(dir, 300, 40, 5);
    const Pair edits = ThreeEdits(dir);
    Bytes a_edited = insertion.a;
    a_edited[3] = 0x41;
    Bytes a_matched = edits.a;
    a_matched[1500] = edits.b[1510];
    struct Case {
        const char* what;
        const Pair& files;
        const char* script;
        Bytes a;
        Bytes b;
    };
    const Case cases[] = {
        // Column 41: a gap in the upper pane, the lower file's 02.
        {"F4 on a gap", insertion, "S-F6 Down*2 Right*9 F4 =41 Enter F10", insertion.a,
         insertion.b},
        {"Shift-F4 from a gap", insertion, "S-F6 Down*2 Right*9 Tab S-F4 F10", insertion.a,
         insertion.b},
        {"Shift-F4 onto a gap", insertion, "S-F6 Down*2 Right*9 S-F4 F10", insertion.a,
         insertion.b},
        {"F4 on a byte", insertion, "S-F6 Right*3 F4 =41 Enter F10", a_edited, insertion.b},
        // The second edit's first column: the changed bytes 1,500 and 1,510.
        {"Shift-F4 on a changed column", edits, "S-F6 + + S-F4 F10", a_matched, edits.b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder fresh;
        const std::string a = fresh.Write("a.bin", c.files.a);
        const std::string b = fresh.Write("b.bin", c.files.b);
        const HeadlessResult run = RunScript(a, b, c.script);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(fresh.Read("a.bin"), c.a);
        EXPECT_EQ(fresh.Read("b.bin"), c.b);
        EXPECT_TRUE(run.state->aligned.on);
        EXPECT_EQ(run.state->ModalState, Modal::Browsing);
    }
}

TEST(AlignedView, AWriteSplitsItsEqualSegmentAndKeepsTheAlignment) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 300, 40, 5);
    // Column 100 is byte 95 of the upper file and 100 of the lower, inside an equal stretch.
    const HeadlessResult edit = RunScript(
        f.a_name, f.b_name, "S-F6 Down*6 Right*4 Tab F4 =00 Enter @written S-F6 S-F6 @again F10");
    ASSERT_EQ(edit.exit_code, 0);
    Bytes written = f.b;
    written[100] = 0x00;
    ASSERT_NE(f.b[100], 0x00);
    EXPECT_EQ(dir.Read("b.bin"), written);
    const ProgramState& state = *edit.state;
    ASSERT_TRUE(state.aligned.kept);
    const auto& segments = state.aligned.alignment.segments;
    const auto changed = std::find_if(segments.begin() + 2, segments.end(),
                                      [](const auto& s) { return s.kind == SegmentKind::Changed; });
    ASSERT_NE(changed, segments.end());
    EXPECT_EQ(changed->column, 100);
    EXPECT_EQ(changed->length, 1);
    // The written column is marked, before and after switching off and on.
    const int row = Row(state, kLowerPane, 6);
    EXPECT_EQ(CellAt(edit.screen_at("written"), CharCol(4), row).attr, state.scheme.AttrCursorDiff);
    EXPECT_EQ(CellAt(edit.screen_at("again"), CharCol(4), row).attr, state.scheme.AttrCursorDiff);
}

// Switching the view off and on again needs no new alignment, also after a write of this
// program; a file changed by another program is aligned anew.
TEST(AlignedView, TheAlignmentIsKeptUntilAFileChanges) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 300, 40, 5);
    auto s = OpenSession(f.a_name, f.b_name);
    const auto press = [&s](KeyCode code, std::vector<KeyCode> keys = {}) {
        return s->Run(std::move(keys), [code](ProgramState& state) { RunKeyPass(state, code); });
    };
    EXPECT_EQ(press(key::ShiftF6), -1);
    EXPECT_FALSE(s->result.at_poll.empty());  // aligned under the box
    EXPECT_EQ(press(key::F4, {'0', '0', key::Enter}), -1);
    EXPECT_EQ(dir.Read("a.bin")[0], 0x00);
    EXPECT_EQ(press(key::ShiftF6), -1);
    EXPECT_FALSE(s->state().aligned.on);
    EXPECT_EQ(press(key::ShiftF6), -1);
    EXPECT_TRUE(s->state().aligned.on);
    EXPECT_TRUE(s->result.at_poll.empty()) << "aligned again";
    EXPECT_EQ(press(key::ShiftF6), -1);
    // Another program changes the lower file's size: the next switch aligns anew.
    Bytes longer = f.b;
    longer.push_back(0x55);
    dir.Write("b.bin", longer);
    EXPECT_EQ(press(key::ShiftF6), -1);
    EXPECT_TRUE(s->state().aligned.on);
    EXPECT_FALSE(s->result.at_poll.empty()) << "the kept alignment was used";
}

TEST(AlignedView, F5AndF7LandOnTheColumnOfTheirByte) {
    ScratchFolder dir;
    const Pair f = ThreeEdits(dir);
    const auto hex = [&f](size_t at) {
        char text[16];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", f.a[at], f.a[at + 1], f.a[at + 2],
                      f.a[at + 3]);
        return std::string(text);
    };
    struct Case {
        std::string script;
        int64_t column;
    };
    const Case cases[] = {
        // Offset 600 of the upper file stands in column 610, of the lower file in column 600.
        {"S-F6 F5 =258 Enter @end F10", 610},
        {"S-F6 Tab F5 =258 Enter @end F10", 600},
        // Byte 1,000 of the upper file is in column 1,010.
        {"S-F6 F7 =" + hex(1000) + " Enter @end F10", 1010},
        // From a gap of the upper pane (columns 500-509) the search starts at its next byte,
        // 500, which stands in column 510.
        {"S-F6 + Right*3 F7 =" + hex(500) + " Enter @end F10", 510},
        // Shift-F7 from a gap starts at the gap's next byte too: no run has looked at it yet.
        {"S-F6 F7 =" + hex(500) + " Enter C-Home Down*31 Right*7 S-F7 @end F10", 510},
        // Ctrl-End: the last column of 3,000 bytes and 10 more only in the lower file.
        {"S-F6 C-End @end F10", 3009},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const HeadlessResult run = RunScript(f.a_name, f.b_name, c.script);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(AlignedCursorColumn(*run.state), c.column);
        EXPECT_TRUE(run.state->aligned.on);
    }
}

TEST(AlignedView, F8MapsTheColumnsAndEnterGoesToTheCellsFirstEditColumn) {
    ScratchFolder dir;
    const Pair f = ThreeEdits(dir);
    // The positional map is counted first and kept; the aligned view's map leaves it so.
    const HeadlessResult run =
        RunScript(f.a_name, f.b_name, "F8 Esc S-F6 F8 @map Right*503 Enter @went F8 Esc F10");
    ASSERT_EQ(run.exit_code, 0);
    const TextScreen& map = run.screen_at("map");
    EXPECT_EQ(run.modal_at("map"), Modal::DifferenceMap);
    // 3,010 columns in cells of 3: the insertion's columns 500-509 touch 4 cells, the changed
    // columns 1,510-1,513 two and the deletion's 2,510-2,516 three.
    int marked = 0;
    for (int row = 3; row <= map.rows - 4; ++row) {
        for (int col = 8; col <= 71; ++col) marked += CellAt(map, col, row).ch == 0xB2 ? 1 : 0;
    }
    EXPECT_EQ(marked, 9);
    const ProgramState& state = *run.state;
    EXPECT_TRUE(state.aligned.on);
    EXPECT_EQ(run.modal_at("went"), Modal::Browsing);
    // Cell 503 covers columns 1,509-1,511: its first edit column is 1,510.
    EXPECT_EQ(OffsetField(run.screen_at("went"), 0), "000005DC");
    EXPECT_EQ(OffsetField(run.screen_at("went"), state.geo.HalfRows), "000005E6");
    EXPECT_EQ(AlignedCursorColumn(state), 1510);
    EXPECT_TRUE(state.difference_map.kept);
    EXPECT_EQ(state.difference_map.length, 3003);
}

TEST(AlignedView, LeavingPutsTheCursorsOnTheirBytesAndSyncBackAsItWas) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 3000, 1000, 5);
    // Sync off before the view; PgDn five times shows columns 880 on; the cursor goes to
    // column 1,001 (cell 121), a gap in the upper pane.
    const HeadlessResult run =
        RunScript(f.a_name, f.b_name, "Enter S-F6 @on PgDn*5 Down*7 Right*9 @gap S-F6 @off F10");
    ASSERT_EQ(run.exit_code, 0);
    const ProgramState& state = *run.state;
    EXPECT_EQ(RowText(run.screen_at("on"), 0, 68, 73), ">sync<");
    EXPECT_FALSE(state.aligned.on);
    EXPECT_FALSE(state.SyncMode);
    EXPECT_EQ(RowText(run.screen_at("off"), 0, 68, 73), ">    <");
    // The upper cursor goes to its next byte, 1,000, on its cell; the lower byte 1,001 on the
    // same cell.
    EXPECT_EQ(state.view.pane[kUpperPane].TopOffset, 1000 - 121);
    EXPECT_EQ(state.view.pane[kLowerPane].TopOffset, 1001 - 121);
    for (PaneId p : {kUpperPane, kLowerPane}) {
        EXPECT_EQ(state.view.pane[p].CursorRow, Row(state, p, 7));
        EXPECT_EQ(state.view.pane[p].CursorCol, 9);
    }
    EXPECT_EQ(OffsetUnderCursor(state, kUpperPane), 1000);
    // The positional view marks its bytes side by side again: the shifted bytes differ.
    EXPECT_EQ(CellAt(run.screen_at("off"), CharCol(15), Row(state, kLowerPane, 8)).attr,
              state.scheme.AttrDiff);
}

// A cursor on a gap after the upper file's end: the offset field shows the file's size there,
// and leaving the view puts the cursor on its last byte.
TEST(AlignedView, AGapAtTheEndShowsTheSizeAndLeavesOnTheLastByte) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 300, 300, 20);
    const HeadlessResult run = RunScript(f.a_name, f.b_name, "S-F6 C-End @end S-F6 F10");
    ASSERT_EQ(run.exit_code, 0);
    const TextScreen& end = run.screen_at("end");
    const ProgramState& state = *run.state;
    EXPECT_EQ(OffsetField(end, 0), "0000012C");
    EXPECT_EQ(OffsetField(end, state.geo.HalfRows), "0000013F");
    // The last line holds columns 304-319: the upper pane's is all gap, at the file's size.
    EXPECT_EQ(RowText(end, state.geo.LastRow[kUpperPane], 2, 10), "0000012C:");
    EXPECT_EQ(RowText(end, state.geo.LastRow[kUpperPane], HexCol(0), HexCol(15) + 1),
              "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --");
    EXPECT_FALSE(state.aligned.on);
    EXPECT_EQ(OffsetUnderCursor(state, kUpperPane), 299);
    EXPECT_EQ(OffsetUnderCursor(state, kLowerPane), 319);
}

TEST(AlignedView, EnteringKeepsTheActiveCursorsCellAndF9LeavesTheView) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 3000, 100, -20);
    // Positional: the lower pane active at byte 504 on the page's cell 37 (row 2, column 5).
    const HeadlessResult run = RunScript(
        f.a_name, f.b_name, "Tab F5 =1D3 Enter Down*2 Right*5 @before S-F6 @on F9 Esc @f9 F10");
    ASSERT_EQ(run.exit_code, 0);
    const ProgramState& state = *run.state;
    const TextScreen& on = run.screen_at("on");
    const int half = state.geo.HalfRows;
    EXPECT_EQ(OffsetField(run.screen_at("before"), half), "000001F8");
    EXPECT_EQ(OffsetField(on, half), "000001F8");
    // Byte 504 of the lower file is byte 524 of the upper one, in the same column.
    EXPECT_EQ(OffsetField(on, 0), "0000020C");
    EXPECT_EQ(CellAt(on, HexCol(5), Row(state, kLowerPane, 2)).attr, state.scheme.AttrCursor);
    EXPECT_FALSE(state.aligned.on);
}

TEST(AlignedView, AResizeKeepsTheCursorsColumn) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 3000, 1000, 5);
    const HeadlessResult run =
        RunScript(f.a_name, f.b_name,
                  "S-F6 PgDn*5 Down*7 Right*9 @before resize 43 @after resize 21 @small F10");
    ASSERT_EQ(run.exit_code, 0);
    const ProgramState& state = *run.state;
    EXPECT_TRUE(state.aligned.on);
    EXPECT_EQ(AlignedCursorColumn(state), 1001);
    const TextScreen& after = run.screen_at("after");
    EXPECT_EQ(after.rows, 43);
    EXPECT_EQ(OffsetField(after, 0), "000003E8");
    EXPECT_EQ(OffsetField(after, 21), "000003E9");
    const TextScreen& small = run.screen_at("small");
    EXPECT_EQ(OffsetField(small, 0), "000003E8");
    EXPECT_EQ(OffsetField(small, 10), "000003E9");
    // The gap is drawn as a gap on the new layouts too.
    const int row = state.view.pane[kUpperPane].CursorRow;
    EXPECT_EQ(RowText(small, row, HexCol(state.view.pane[kUpperPane].CursorCol),
                      HexCol(state.view.pane[kUpperPane].CursorCol) + 1),
              "--");
}

TEST(AlignedView, AClickPutsTheCursorOnTheColumnInBothPanes) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 300, 40, 5);
    // A click on the active pane's fourth line, byte 9: column 57.
    const HeadlessResult run = RunScript(
        f.a_name, f.b_name, "S-F6 click " + std::to_string(HexCol(9)) + " 4 @clicked F10");
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(AlignedCursorColumn(*run.state), 57);
    const TextScreen& clicked = run.screen_at("clicked");
    EXPECT_EQ(OffsetField(clicked, 0), "00000034");
    EXPECT_EQ(OffsetField(clicked, 12), "00000039");
}

TEST(AlignedView, EscStopsTheComputationAndTheViewStaysPositional) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 300, 40, 5);
    const HeadlessResult stopped = RunScript(f.a_name, f.b_name, "S-F6 !Esc @after F10");
    ASSERT_EQ(stopped.exit_code, 0);
    EXPECT_FALSE(stopped.state->aligned.on);
    EXPECT_FALSE(stopped.state->aligned.kept);
    EXPECT_EQ(RowText(stopped.screen_at("after"), 3), RowText(stopped.at_wait.front(), 3));
    // The box shows both names, the bar and how to stop it while it runs.
    ASSERT_FALSE(stopped.at_poll.empty());
    const TextScreen& box = stopped.at_poll.front();
    EXPECT_TRUE(ScreenShows(box, "a.bin"));
    EXPECT_TRUE(ScreenShows(box, "b.bin"));
    EXPECT_TRUE(ScreenShows(box, "Esc to stop"));
    EXPECT_TRUE(ScreenShows(box, "Aligning"));
}

TEST(AlignedView, TooManyDifferencesShowsTheMessageAndStaysPositional) {
    ScratchFolder dir;
    const Pair f = ThreeEdits(dir);
    auto session = OpenSession(f.a_name, f.b_name);
    session->state().aligned.record_limit = 3;
    const int code = session->Run({key::Enter, key::F10}, [](ProgramState& state) {
        RunKeyPass(state, key::ShiftF6);
        RunKeyPass(state, key::F10);
    });
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(session->result.at_wait.empty());
    EXPECT_TRUE(ScreenShows(session->result.at_wait.front(), "Too many differences to align"));
    EXPECT_FALSE(session->state().aligned.on);
    EXPECT_FALSE(session->state().aligned.kept);
}

// Each navigation key from a known place: the view's first column and the cursor's column after
// it (3,010 columns, 176 to a page, 16 to a line).
TEST(AlignedView, NavigationMovesOverColumnsInBothPanes) {
    ScratchFolder dir;
    const Pair f = ThreeEdits(dir);
    struct Case {
        const char* keys;
        int64_t top;
        int64_t cursor;
    };
    const Case cases[] = {
        {"PgDn", 176, 176},
        {"PgDn*2 PgUp", 176, 176},
        {"PgDn C-Down", 192, 192},   // the cursor on the first line stays there
        {"PgDn*2 C-Up", 336, 352},   // the cursor goes down a line: on its column still
        {"PgDn C-Left", 175, 176},   // the cursor goes right: on its column still
        {"PgDn C-Right", 177, 177},  // at the first cell it stays there
        {"PgDn Left", 175, 175},     // the page's first cell: the view moves a column
        {"PgDn Down*10 End Right", 177, 352},
        {"Down*10 Down", 16, 176},  // the last line: the view moves a line
        {"PgDn End", 176, 191},
        {"PgDn End Home", 176, 176},
        {"C-End", 2834, 3009},
        {"C-End Right", 2834, 3009},  // the last cell of the last page: nothing moves
        {"C-End C-Home", 0, 0},
        {"C-PgDn C-PgUp", 0, 0},
        {"wheel 40 5 down", 48, 48},  // three lines; the cursor on the first line stays there
        // The thumb dragged 4 rows down: 354 columns a row (2,834 over 8 rows).
        {"press 0 2 move 0 6 release", 1416, 1416},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const HeadlessResult run =
            RunScript(f.a_name, f.b_name, std::string("S-F6 ") + c.keys + " F10");
        ASSERT_EQ(run.exit_code, 0);
        const ProgramState& state = *run.state;
        EXPECT_EQ(state.aligned.TopColumn, c.top);
        EXPECT_EQ(AlignedCursorColumn(state), c.cursor);
        // Both panes' cursors stand on the same cell.
        EXPECT_EQ(state.view.pane[kUpperPane].CursorCol, state.view.pane[kLowerPane].CursorCol);
        EXPECT_EQ(state.view.pane[kUpperPane].CursorRow + state.geo.HalfRows,
                  state.view.pane[kLowerPane].CursorRow);
    }
}

TEST(AlignedView, PercentFieldsAndThumbsCountColumns) {
    ScratchFolder dir;
    const Pair f = ThreeEdits(dir);
    const HeadlessResult run = RunScript(f.a_name, f.b_name, "S-F6 C-End @end F10");
    ASSERT_EQ(run.exit_code, 0);
    const TextScreen& end = run.screen_at("end");
    const Geometry& g = run.state->geo;
    for (PaneId p : {kUpperPane, kLowerPane}) {
        EXPECT_EQ(RowText(end, g.TitleRow[p], 76, 79), "100%");
        EXPECT_EQ(CellAt(end, 0, g.LastRow[p] - 1).ch, 254);  // the thumb at the end
    }
    // Column 1,505 of the first page shown at the top: 1,505 / 2,833 is 53 %.
    const HeadlessResult middle = RunScript(f.a_name, f.b_name, "S-F6 + + C-Left*5 @middle F10");
    ASSERT_EQ(middle.exit_code, 0);
    EXPECT_EQ(middle.state->aligned.TopColumn, 1505);
    EXPECT_EQ(RowText(middle.screen_at("middle"), 0, 76, 79), " 53%");
    EXPECT_EQ(RowText(middle.screen_at("middle"), g.HalfRows, 76, 79), " 53%");
}

// Two sparse files past 4 GiB, the second with one byte inserted at 1,000: the bytes beyond
// 4 GiB stand side by side in one column, with the wide addresses of such files.
TEST(AlignedView, SparseFilesPastFourGiB) {
    ScratchFolder dir;
    constexpr int64_t kFar = (int64_t{4} << 30) + 100;
    const std::string a =
        dir.Sparse("a.bin", int64_t{5} << 30, {{999, 0x10}, {1000, 0x11}, {kFar, 0x22}});
    const std::string b = dir.Sparse("b.bin", (int64_t{5} << 30) + 1,
                                     {{999, 0x10}, {1000, 0x77}, {1001, 0x11}, {kFar + 1, 0x22}});
    const HeadlessResult run = RunScript(a, b, "S-F6 F5 =100000064 Enter @far F10");
    ASSERT_EQ(run.exit_code, 0);
    const ProgramState& state = *run.state;
    ASSERT_TRUE(state.aligned.on);
    EXPECT_EQ(AlignedCursorColumn(state), kFar + 1);
    const TextScreen& far = run.screen_at("far");
    EXPECT_EQ(RowText(far, 0, 57, 65), "100000064");
    EXPECT_EQ(RowText(far, state.geo.HalfRows, 57, 65), "100000065");
    for (PaneId p : {kUpperPane, kLowerPane}) {
        const int row = state.geo.FirstRow[p];
        EXPECT_EQ(RowText(far, row, 1, 10), p == kUpperPane ? "100000064:" : "100000065:");
        EXPECT_EQ(CellAt(far, CharCol(0), row).ch, 0x22);
    }
    // One edit: the inserted byte.
    const auto& segments = state.aligned.alignment.segments;
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1].kind, SegmentKind::OnlyB);
    EXPECT_EQ(segments[1].offset_b, 1000);
}

// F2 writes the positional report whichever view is shown.
TEST(AlignedView, TheReportIsPositional) {
    ScratchFolder dir;
    const Pair f = ThreeEdits(dir);
    const std::string aligned = dir.Path("aligned.txt");
    const std::string positional = dir.Path("positional.txt");
    ASSERT_EQ(RunScript(f.a_name, f.b_name, "S-F6 F2 =" + aligned + " Enter F10").exit_code, 0);
    ASSERT_EQ(RunScript(f.a_name, f.b_name, "F2 =" + positional + " Enter F10").exit_code, 0);
    const Bytes report = dir.Read("aligned.txt");
    EXPECT_GT(report.size(), 1000u);
    EXPECT_EQ(report, dir.Read("positional.txt"));
}

TEST(AlignedView, AFailedReadWarnsAndTheViewStaysPositional) {
    ScratchFolder dir;
    const Pair f = MakePair(dir, 300, 40, 5);
    auto failing = std::make_shared<bool>(false);
    HeadlessConfig config;
    config.args = {"zrv", f.a_name, f.b_name};
    config.adjust_file_ops = [failing](FileOps& ops) { FailReadsWhile(ops, failing); };
    auto s = StartHeadlessSession(std::move(config));
    ASSERT_FALSE(s->ended);
    const TextScreen before = s->state().screen;
    *failing = true;
    ASSERT_EQ(s->Run({key::Enter}, [](ProgramState& state) { RunKeyPass(state, key::ShiftF6); }),
              -1);
    ASSERT_FALSE(s->result.at_wait.empty());
    EXPECT_TRUE(ScreenShows(s->result.at_wait.back(), "Disk I/O error"));
    EXPECT_FALSE(s->state().aligned.on);
    EXPECT_FALSE(s->state().aligned.kept);
    EXPECT_EQ(s->state().screen, before);
}

// The gap's colours differ from an equal byte's and a difference's on every kind of terminal.
TEST(AlignedView, GapsLookApartOnEveryTerminal) {
    for (ColourMode mode : {ColourMode::Full, ColourMode::Eight, ColourMode::Mono}) {
        const ColorScheme& c = mode == ColourMode::Mono ? kMonochromeScheme : kColourScheme;
        const CellLook gap = CellLookOf(mode, c.AttrGap);
        EXPECT_FALSE(gap == CellLookOf(mode, c.AttrByte)) << static_cast<int>(mode);
        EXPECT_FALSE(gap == CellLookOf(mode, c.AttrDiff)) << static_cast<int>(mode);
        EXPECT_FALSE(gap.blank);
    }
}

TEST(AlignedView, KeyTableHasNoDuplicatesAndEveryRowItsCommand) {
    for (size_t i = 0; i < AlignedKeyTableSize(); ++i) {
        const AlignedKeyBinding& row = AlignedKeyTableBegin()[i];
        EXPECT_NE(row.run, nullptr) << row.code;
        for (size_t j = i + 1; j < AlignedKeyTableSize(); ++j) {
            EXPECT_NE(row.code, AlignedKeyTableBegin()[j].code) << row.code;
        }
        // Every key the aligned view binds is a key of the program.
        EXPECT_NE(FindKeyBinding(row.code), nullptr) << row.code;
    }
    EXPECT_NE(FindKeyBinding(key::ShiftF6), nullptr);
}

}  // namespace
