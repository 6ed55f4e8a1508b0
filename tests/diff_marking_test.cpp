// Difference marking and the status fields on the title rows.
#include <gtest/gtest.h>

#include <random>

#include "program_state.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/session.h"
#include "view/file_window.h"

namespace {

// Writes small files with known bytes to a scratch folder, opens two of them in a session and
// drives it with key presses. The results are read back from the screen held in the program state,
// as attributes for the difference marks and as text for the title rows. Key presses are asserted
// because the later checks depend on the view and cursor they leave behind. The expected marks are
// computed from the bytes that were written, not from the program's own comparison.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(n);
    // Few distinct values, so that neighbours are often equal.
    for (uint8_t& b : bytes) b = static_cast<uint8_t>('a' + generator() % 3);
    return bytes;
}

// Looks only at the character column; the shifted-copy test ties the hex digits to it separately.
bool Marked(const ProgramState& s, int row, int i) {
    return AttrAt(s.screen, CharCol(i), row) == s.scheme.AttrDiff;
}

TEST(DiffMarking, IdenticalFilesHaveNoMarksAndBlankByteFields) {
    ScratchFolder dir;
    const std::string file = dir.Write("a", CountingBytes(500));
    auto session = OpenSession(file, file);
    ProgramState& s = session->state();
    ASSERT_TRUE(session->Press(key::Right));
    for (int k = 1; k <= s.geo.PageLines; ++k) {
        for (int i = 0; i < 16; ++i) {
            if (k == 1 && i == 1) continue;  // the cursor and its echo
            EXPECT_FALSE(Marked(s, k, i));
            EXPECT_FALSE(Marked(s, s.geo.HalfRows + k, i));
        }
    }
    EXPECT_EQ(RowText(s.screen, 0, 39, 50), std::string(12, ' '));
}

TEST(DiffMarking, ShiftedCopyIsMarkedExactlyWhereAByteDiffersFromItsNeighbour) {
    ScratchFolder dir;
    const std::vector<uint8_t> bytes = RandomBytes(3000, 7);
    const std::string file = dir.Write("a", bytes);
    auto session = OpenSession(file, file);
    ProgramState& s = session->state();
    // Sync has to be off for the one-byte step, or both views would move and the files would line
    // up again. Turning it back on keeps the offset between them while paging.
    ASSERT_TRUE(session->Press(key::Enter));      // sync off
    ASSERT_TRUE(session->Press(key::CtrlRight));  // the upper view starts one byte later
    ASSERT_TRUE(session->Press(key::Enter));      // sync on again
    for (int page = 0; page < 3; ++page) {
        const int64_t u0 = s.view.pane[kUpperPane].TopOffset;
        const int64_t l0 = s.view.pane[kLowerPane].TopOffset;
        // The comparison below relies on this one-byte lead, so it is checked again on every page.
        ASSERT_EQ(u0, l0 + 1);
        int marked = 0;
        for (int k = 1; k <= s.geo.PageLines; ++k) {
            for (int i = 0; i < 16; ++i) {
                const int upper_row = k;
                const PaneState& cursor = s.view.pane[kUpperPane];
                if (cursor.CursorRow == upper_row && cursor.CursorCol == i) continue;
                const auto d = static_cast<size_t>(16 * (k - 1) + i);
                const bool differs = bytes[l0 + d] != bytes[l0 + d + 1];
                EXPECT_EQ(Marked(s, upper_row, i), differs) << k << "," << i;
                EXPECT_EQ(Marked(s, s.geo.HalfRows + k, i), differs) << k << "," << i;
                EXPECT_EQ(AttrAt(s.screen, HexCol(i), upper_row),
                          AttrAt(s.screen, CharCol(i), upper_row));
                EXPECT_EQ(AttrAt(s.screen, HexCol(i) + 1, upper_row),
                          AttrAt(s.screen, CharCol(i), upper_row));
                marked += differs;
            }
        }
        // Guards against a page with hardly any differences, where the checks above would prove
        // little.
        EXPECT_GT(marked, 20);
        ASSERT_TRUE(session->Press(key::PgDn));
    }
}

TEST(DiffMarking, ShortFilePositionsPastItsEndAreMarked) {
    ScratchFolder dir;
    const auto bytes = CountingBytes(300);
    auto session =
        OpenSession(dir.Write("a", bytes),
                    dir.Write("b", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)));
    ProgramState& s = session->state();
    ASSERT_TRUE(session->Press(key::Down));
    for (int i = 0; i < 16; ++i) {
        if (i != 0) {
            // Row 13 is the first line of the lower pane. The files agree in bytes 0 to 9, and
            // positions 10 to 15 lie past the end of the short one.
            EXPECT_EQ(Marked(s, 13, i), i >= 10) << i;
        }
        EXPECT_TRUE(Marked(s, 3, i));
        EXPECT_EQ(AttrAt(s.screen, HexCol(i) + 2, 1),
                  AttrAt(s.screen, 62, 1));  // separators untouched
    }
}

TEST(Status, OffsetsPercentagesAndByteFieldsWithTheLowerPaneActive) {
    ScratchFolder dir;
    std::vector<uint8_t> upper = CountingBytes(1000, 0x40);
    std::vector<uint8_t> lower = upper;
    // The only difference between the files. The upper byte here is the low byte of 0x40 + 0x1A5,
    // which is E5.
    lower[0x1A5] = 0x0D;
    auto session = OpenSession(dir.Write("a", upper), dir.Write("b", lower));
    ProgramState& s = session->state();
    ASSERT_TRUE(session->Press(key::Tab));
    // 412 / 176 is 2 in integer division, so two pages reach offset 352 and the 60 single steps
    // below add the rest.
    for (int i = 0; i < 412 / 176; ++i) ASSERT_TRUE(session->Press(key::PgDn));
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(session->Press(key::CtrlRight));  // top 412
    ASSERT_EQ(s.view.pane[kLowerPane].TopOffset, 412);
    // Cursor onto offset 0x1A5 = 421 in both panes: 9 bytes after the top.
    while (OffsetUnderCursor(s, kLowerPane) < 0x1A5) ASSERT_TRUE(session->Press(key::Right));
    EXPECT_EQ(RowText(s.screen, 0, 58, 65), "000001A5");
    EXPECT_EQ(RowText(s.screen, 12, 58, 65), "000001A5");
    EXPECT_EQ(RowText(s.screen, 0, 76, 79), " 50%");
    EXPECT_EQ(RowText(s.screen, 12, 76, 79), " 50%");
    EXPECT_EQ(RowText(s.screen, 0, 39, 50), "E5 0D    \xE5 \x0D");
    ASSERT_TRUE(session->Press(key::Right));
    // One byte further the files agree again, so the byte fields must be cleared.
    EXPECT_EQ(RowText(s.screen, 0, 39, 50), std::string(12, ' '));
}

TEST(Status, PercentageTable) {
    ScratchFolder dir;
    struct Case {
        int64_t size;
        int presses;  // Ctrl-End when -1, else PgDn count
        std::string shown;
    };
    const std::vector<Case> cases = {
        {1000, -1, "100%"}, {200, -1, "104%"}, {1, 0, "100%"},    {100, 0, "  0%"},
        {176, -1, "  0%"},  {177, 0, "  0%"},  {177, -1, "100%"}, {178, -1, "200%"},
    };
    // The percentage is not capped at 100: the 178-byte file is expected to show 200% after
    // Ctrl-End. With presses at -1 the PgDn loop does not run.
    for (const Case& c : cases) {
        const std::string file = dir.Write("f", CountingBytes(static_cast<size_t>(c.size)));
        auto session = OpenSession(file, file);
        if (c.presses < 0) {
            ASSERT_TRUE(session->Press(key::CtrlEnd));
        }
        for (int i = 0; i < c.presses; ++i) ASSERT_TRUE(session->Press(key::PgDn));
        ASSERT_TRUE(session->Press('x'));  // an unbound key: only the status is redrawn
        EXPECT_EQ(RowText(session->state().screen, 0, 76, 79), c.shown) << c.size;
    }
}

}  // namespace
