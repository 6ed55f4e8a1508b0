// Realign (F6): after an insertion or a deletion of 1, 17 and 60,000 bytes, with either pane
// active, "+" stops at the first byte pushed aside, F6 realigns and "+" goes on to the next
// real difference; the nearest shift wins, the positive one on a tie; a shift that would move a
// view past either end of its file is refused; no realignment gives "Target not found".
#include "commands/realign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "frame/main_loop.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "view/file_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(std::mt19937& rng, size_t n) {
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// The bytes [from, to) of each part, one after the other.
struct Piece {
    const Bytes& bytes;
    size_t from;
    size_t to;
};
Bytes Joined(std::initializer_list<Piece> pieces) {
    Bytes joined;
    for (const Piece& piece : pieces) {
        const size_t at = joined.size();
        joined.resize(at + piece.to - piece.from);
        std::copy(piece.bytes.begin() + static_cast<std::ptrdiff_t>(piece.from),
                  piece.bytes.begin() + static_cast<std::ptrdiff_t>(piece.to),
                  joined.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return joined;
}

int64_t Cursor(HeadlessSession& s, PaneId p) { return OffsetUnderCursor(s.state(), p); }
int64_t Top(HeadlessSession& s, PaneId p) { return s.state().view.pane[p].TopOffset; }

// Whether every byte of data line k (0 from the top) of pane p is marked different.
int MarkedOnLine(HeadlessSession& s, PaneId p, int k) {
    const ProgramState& state = s.state();
    int marked = 0;
    for (int i = 0; i < 16; ++i) {
        const int row = state.geo.FirstRow[p] + k;
        if (AttrAt(state.screen, CharCol(i), row) == state.scheme.AttrDiff) ++marked;
    }
    return marked;
}

TEST(Realign, AfterAnInsertionOrADeletionInEitherFileWithEitherPaneActive) {
    std::mt19937 rng(13);
    constexpr int64_t kAt = 70000;        // where the lower file's bytes were inserted or deleted
    constexpr int64_t kPlanted = 150000;  // a real difference later on, as the upper file counts
    struct Case {
        int64_t bytes;
        bool inserted;  // into the lower file; false: deleted from it
        bool lower_active;
    };
    std::vector<Case> cases;
    for (int64_t bytes : {1, 17, 60000}) {
        for (bool inserted : {true, false}) {
            for (bool lower_active : {false, true})
                cases.push_back({bytes, inserted, lower_active});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << (c.inserted ? " inserted" : " deleted")
                                        << (c.lower_active ? ", lower active" : ", upper active"));
        Bytes upper = RandomBytes(rng, 200000);
        const auto at = static_cast<size_t>(kAt);
        const auto count = static_cast<size_t>(c.bytes);
        Bytes lower;
        if (c.inserted) {
            Bytes extra = RandomBytes(rng, count);
            extra[0] = static_cast<uint8_t>(upper[at] ^ 0x80);  // "+" stops at the first
            lower = Joined({{upper, 0, at}, {extra, 0, count}, {upper, at, upper.size()}});
        } else {
            upper[at] = static_cast<uint8_t>(upper[at + count] ^ 0x80);
            lower = Joined({{upper, 0, at}, {upper, at + count, upper.size()}});
        }
        // The lower file's byte beside the upper file's byte kPlanted, once realigned.
        const int64_t planted_lower = kPlanted + (c.inserted ? c.bytes : -c.bytes);
        lower[static_cast<size_t>(planted_lower)] ^= 0x01;

        ScratchFolder dir;
        auto s = OpenSession(dir.Write("a.bin", upper), dir.Write("b.bin", lower));
        if (c.lower_active) {
            ASSERT_TRUE(s->Press(key::Tab));
        }
        ASSERT_TRUE(s->Press('+'));
        ASSERT_EQ(Cursor(*s, kUpperPane), kAt);
        ASSERT_EQ(Cursor(*s, kLowerPane), kAt);
        EXPECT_EQ(MarkedOnLine(*s, kUpperPane, 3), 16);
        const PaneState upper_before = s->state().view.pane[kUpperPane];
        const PaneState lower_before = s->state().view.pane[kLowerPane];

        ASSERT_TRUE(s->Press(key::F6));
        // The view of the file that holds the extra bytes moved on by their number.
        const PaneId moved = c.inserted ? kLowerPane : kUpperPane;
        EXPECT_EQ(Top(*s, moved), kAt + c.bytes);
        EXPECT_EQ(Top(*s, OtherPane(moved)), kAt);
        EXPECT_EQ(Cursor(*s, moved), kAt + c.bytes);
        EXPECT_EQ(Cursor(*s, OtherPane(moved)), kAt);
        for (PaneId p : {kUpperPane, kLowerPane}) {
            const PaneState& before = p == kUpperPane ? upper_before : lower_before;
            EXPECT_EQ(s->state().view.pane[p].CursorRow, before.CursorRow);
            EXPECT_EQ(s->state().view.pane[p].CursorCol, before.CursorCol);
        }
        EXPECT_TRUE(s->state().SyncMode);
        EXPECT_EQ(s->state().ActivePane, c.lower_active ? kLowerPane : kUpperPane);
        // The marking follows: the lines below the cursor now stand side by side.
        EXPECT_EQ(MarkedOnLine(*s, kUpperPane, 3), 0);
        EXPECT_EQ(MarkedOnLine(*s, kLowerPane, 3), 0);

        ASSERT_TRUE(s->Press('+'));
        EXPECT_EQ(Cursor(*s, kUpperPane), kPlanted);
        EXPECT_EQ(Cursor(*s, kLowerPane), planted_lower);
    }
}

// Files of one byte value: every shift realigns, so the nearest one wins, +1 before -1; where
// +1 would move the other view past the end of its file, -1 is taken.
TEST(Realign, TheNearestShiftWinsAndAPositiveOneOnATie) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", Bytes(5000, 0x33));
    const std::string b = dir.Write("b.bin", Bytes(5000, 0x33));
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        int64_t lower_top;  // after F6
    };
    const std::vector<Case> cases = {
        {"in the middle", {key::PgDn, key::PgDn}, 2 * 176 + 1},
        {"at the end", {key::CtrlEnd, key::Up}, 5000 - 176 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = OpenSession(a, b);
        for (KeyCode k : c.keys) ASSERT_TRUE(s->Press(k));
        const int64_t upper_top = Top(*s, kUpperPane);
        ASSERT_TRUE(s->Press(key::F6));
        EXPECT_EQ(Top(*s, kLowerPane), c.lower_top);
        EXPECT_EQ(Top(*s, kUpperPane), upper_top);
    }
}

// Near the start the nearest shift of the other view would move it before offset 0, near the
// end past its last page: the roles swap, and the active view moves instead. Near the end
// fewer than 64 bytes follow the cursor, and those are compared.
TEST(Realign, NearEitherEndOfAFile) {
    std::mt19937 rng(29);
    const Bytes upper = RandomBytes(rng, 1000);
    // Five bytes deleted at offset 10 of the lower file.
    const Bytes deleted = Joined({{upper, 0, 10}, {upper, 15, 1000}});
    // Five bytes inserted at offset 900, the file keeping its size.
    const Bytes extra = RandomBytes(rng, 5);
    const Bytes inserted = Joined({{upper, 0, 900}, {extra, 0, 5}, {upper, 900, 995}});
    ASSERT_EQ(inserted.size(), 1000u);

    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", upper);
    struct Case {
        const char* what;
        Bytes lower;
        std::vector<KeyCode> keys;  // to the cursor's place, upper pane active
        int64_t upper_top;          // after F6
        int64_t upper_cursor;
    };
    const std::vector<Case> cases = {
        // Cursor on offset 20 (line 1, column 4): the lower view would have to go to -5.
        {"the start", deleted, {key::Down, key::Right, key::Right, key::Right, key::Right}, 5, 25},
        // Last page (TopOffset 824), cursor on 910: the lower view would have to go to 829.
        {"the end, 64 bytes",
         inserted,
         {key::CtrlEnd, key::Up, key::Up, key::Up, key::Up, key::Up, key::Home, key::Right,
          key::Right, key::Right, key::Right, key::Right, key::Right},
         819,
         905},
        // Cursor on 990, 10 bytes before the end: only those 10 are compared.
        {"the end, 10 bytes",
         inserted,
         {key::CtrlEnd, key::Left, key::Left, key::Left, key::Left, key::Left, key::Left, key::Left,
          key::Left, key::Left},
         819,
         985},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = OpenSession(a, dir.Write("b.bin", c.lower));
        for (KeyCode k : c.keys) ASSERT_TRUE(s->Press(k));
        const int64_t lower_top = Top(*s, kLowerPane);
        const int64_t lower_cursor = Cursor(*s, kLowerPane);
        ASSERT_TRUE(s->Press(key::F6));
        EXPECT_EQ(Top(*s, kUpperPane), c.upper_top);
        EXPECT_EQ(Cursor(*s, kUpperPane), c.upper_cursor);
        EXPECT_EQ(Top(*s, kLowerPane), lower_top);
        EXPECT_EQ(Cursor(*s, kLowerPane), lower_cursor);
    }
}

// Unrelated files: "Target not found", and Enter gives back the screen as it was.
TEST(Realign, NoRealignmentFound) {
    std::mt19937 rng(31);
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", RandomBytes(rng, 300000));
    const std::string b = dir.Write("b.bin", RandomBytes(rng, 300000));
    for (const char* script : {"PgDn PgDn @before F6 @message Enter @after F10",
                               "Tab Enter PgDn Down Right @before F6 @message Enter @after F10"}) {
        SCOPED_TRACE(script);
        const HeadlessResult run = RunScript(a, b, script);
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_TRUE(ScreenShows(run.screen_at("message"), "Target not found"));
        EXPECT_EQ(run.modal_at("message"), Modal::Message);
        EXPECT_EQ(run.screen_at("after"), run.screen_at("before"));
        EXPECT_EQ(run.modal_at("after"), Modal::Browsing);
    }
}

// With sync off and the cursors at different places, the active cursor's screen place pairs
// the bytes; the other cursor's place counts only when the roles swap.
TEST(Realign, TheActiveCursorsPlaceDecidesWhichBytesArePaired) {
    std::mt19937 rng(37);
    const Bytes upper = RandomBytes(rng, 20000);
    const Bytes extra = RandomBytes(rng, 40);
    const Bytes lower = Joined({{upper, 0, 3000}, {extra, 0, 40}, {upper, 3000, upper.size()}});
    ScratchFolder dir;
    auto s = OpenSession(dir.Write("a.bin", upper), dir.Write("b.bin", lower));
    // Both views at 4000; sync off; the lower cursor moved away to line 5.
    for (int i = 0; i < 4000 / 16; ++i) ASSERT_TRUE(s->Press(key::CtrlDown));
    ASSERT_TRUE(s->Press(key::Enter));
    ASSERT_TRUE(s->Press(key::Tab));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s->Press(key::Down));
    ASSERT_TRUE(s->Press(key::Tab));
    ASSERT_EQ(Top(*s, kUpperPane), 4000);
    ASSERT_EQ(Top(*s, kLowerPane), 4000);
    ASSERT_NE(s->state().view.pane[kLowerPane].CursorRow - s->state().geo.HalfRows,
              s->state().view.pane[kUpperPane].CursorRow);
    ASSERT_TRUE(s->Press(key::F6));
    EXPECT_EQ(Top(*s, kLowerPane), 4040);
    EXPECT_EQ(Top(*s, kUpperPane), 4000);
    EXPECT_FALSE(s->state().SyncMode);
}

// The search itself, over a window of shifts -4 .. 5 for three bytes.
TEST(Realign, NearestShiftOverAWindow) {
    struct Case {
        const char* what;
        Bytes near;  // shifts -4 .. 5: 10 + 3 - 1 bytes
        int64_t lowest;
        int64_t highest;
        int64_t expected;
    };
    const Bytes want = {7, 8, 9};
    // near[i] is the byte shift lowest + i brings beside want[0].
    const std::vector<Case> cases = {
        {"none", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -4, 5, 0},
        {"shift 0 does not count", {0, 0, 0, 0, 7, 8, 9, 0, 0, 0, 0, 0}, -4, 5, 0},
        {"+2", {0, 0, 0, 0, 0, 0, 7, 8, 9, 0, 0, 0}, -4, 5, 2},
        {"-3 before +4", {0, 7, 8, 9, 0, 0, 0, 0, 7, 8, 9, 0}, -4, 5, -3},
        {"+2 before -2 (tie)", {0, 0, 7, 8, 9, 0, 7, 8, 9, 0, 0, 0}, -4, 5, 2},
        {"+5 at the top edge", {0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8, 9}, -4, 5, 5},
        {"-4 at the bottom edge", {7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -4, 5, -4},
        {"only down to -2", {7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -2, 5, 0},
        {"only up to +4", {0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8, 9}, -4, 4, 0},
        {"all below 0", {0, 0, 7, 8, 9, 0, 0, 0, 0, 0, 0, 0}, -4, -1, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window holds the shifts lowest .. highest only.
        const Bytes near(c.near.begin() + (c.lowest + 4), c.near.begin() + (c.highest + 4) + 3);
        EXPECT_EQ(NearestShift(want.data(), want.size(), near.data(), c.lowest, c.highest),
                  c.expected);
    }
}

}  // namespace
