// The difference map (F8): its box and cells for identical files, files with fewer bytes than
// cells, files of different lengths, shifted panes and sparse files of 5 GiB; the info line and
// the cursor's keys; Enter and Esc; an Esc while it is counted; the 25-, 43- and 50-row screens;
// the kept map and what drops it; clicks; a failed read.
#include "commands/difference_map.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "system/number_text.h"
#include "system/screen_services.h"
#include "view/file_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kDiffer = 0xB2;
constexpr uint8_t kEqual = 0xFA;
constexpr uint8_t kUncounted = 0xB0;

Bytes RandomBytes(std::mt19937& rng, size_t n) {
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

int CellCol(int cell) { return 8 + cell % 64; }
int CellRow(int cell) { return 3 + cell / 64; }

// The cells first .. first + count - 1 as text: '#' differing, '.' equal, '~' not counted,
// ' ' blank, '?' anything else.
std::string Cells(const TextScreen& screen, int first, int count) {
    std::string text;
    for (int cell = first; cell < first + count; ++cell) {
        const uint8_t ch = CharAt(screen, CellCol(cell), CellRow(cell));
        text.push_back(ch == kDiffer      ? '#'
                       : ch == kEqual     ? '.'
                       : ch == kUncounted ? '~'
                       : ch == ' '        ? ' '
                                          : '?');
    }
    return text;
}

uint8_t CellAttr(const TextScreen& screen, int cell) {
    return AttrAt(screen, CellCol(cell), CellRow(cell));
}

// The info line's text from column 2, without the blanks after it.
std::string Info(const TextScreen& screen) {
    std::string text = RowText(screen, 2, 2, 78);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

int64_t CellBytes(int64_t length, int rows) {
    const int64_t cells = 64 * (rows - 6);
    return std::max<int64_t>(1, (length + cells - 1) / cells);
}

TEST(DifferenceMap, TheBoxOfIdenticalFiles) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(100000));
    const std::string b = dir.Write("b.bin", CountingBytes(100000));
    const HeadlessResult run = RunScript(a, b, "@before F8 @map Esc @after F10");
    ASSERT_EQ(run.exit_code, 0);
    const TextScreen& map = run.screen_at("map");
    const ColorScheme& scheme = run.state->scheme;
    EXPECT_EQ(run.modal_at("map"), Modal::DifferenceMap);
    // The frame over rows 1 to 23, all 80 columns, in AttrBox; the title in its top edge.
    EXPECT_EQ(CellAt(map, 0, 1), (Cell{0xC9, scheme.AttrBox}));
    EXPECT_EQ(CellAt(map, 79, 1), (Cell{0xBB, scheme.AttrBox}));
    EXPECT_EQ(CellAt(map, 0, 23), (Cell{0xC8, scheme.AttrBox}));
    EXPECT_EQ(CellAt(map, 79, 23), (Cell{0xBC, scheme.AttrBox}));
    for (int row = 2; row <= 22; ++row) {
        EXPECT_EQ(CellAt(map, 0, row), (Cell{0xBA, scheme.AttrBox})) << row;
        EXPECT_EQ(CellAt(map, 79, row), (Cell{0xBA, scheme.AttrBox})) << row;
        for (int col : {1, 7, 72, 78}) EXPECT_EQ(AttrAt(map, col, row), scheme.AttrBox);
    }
    EXPECT_EQ(RowText(map, 1, 32, 47), " Difference map ");
    EXPECT_EQ(CharAt(map, 31, 1), 0xCD);
    EXPECT_EQ(CharAt(map, 48, 1), 0xCD);
    EXPECT_EQ(RowText(map, 22, 1, 78), std::string(78, ' '));
    // The title row above and the numbers-only key bar below.
    EXPECT_EQ(RowText(map, 0), RowText(run.screen_at("before"), 0));
    EXPECT_EQ(RowText(map, 24), std::string(FunctionKeyBarText(KeyBar::NumbersOnly)));
    // 100,000 bytes in 1,216 cells of 83: 1,205 cells, all equal; the cursor on cell 0.
    EXPECT_EQ(Info(map), "00000000-00000052: 0 differing");
    EXPECT_EQ(Cells(map, 0, 1216), std::string(1205, '.') + std::string(11, ' '));
    EXPECT_EQ(CellAttr(map, 0), scheme.AttrCursor);
    EXPECT_EQ(CellAttr(map, 1), scheme.AttrByte);
    EXPECT_EQ(CellAttr(map, 1204), scheme.AttrByte);
    EXPECT_EQ(CellAttr(map, 1205), scheme.AttrBox);
    // Esc gives back the screen as it was.
    EXPECT_EQ(run.screen_at("after"), run.screen_at("before"));
    EXPECT_EQ(run.modal_at("after"), Modal::Browsing);
}

TEST(DifferenceMap, FewerBytesThanCellsGiveOneCellPerByte) {
    ScratchFolder dir;
    Bytes lower = CountingBytes(100);
    for (int at : {3, 64, 99}) lower[static_cast<size_t>(at)] ^= 0x10;
    const std::string a = dir.Write("a.bin", CountingBytes(100));
    const std::string b = dir.Write("b.bin", lower);
    const HeadlessResult run = RunScript(a, b, "F8 @map Right*3 @on3 End @last Esc F10");
    ASSERT_EQ(run.exit_code, 0);
    const ColorScheme& scheme = run.state->scheme;
    const TextScreen& map = run.screen_at("map");
    std::string expected(100, '.');
    for (int at : {3, 64, 99}) expected[static_cast<size_t>(at)] = '#';
    EXPECT_EQ(Cells(map, 0, 1216), expected + std::string(1116, ' '));
    EXPECT_EQ(CellAttr(map, 64), scheme.AttrDiff);
    EXPECT_EQ(Info(map), "00000000-00000000: 0 differing");
    const TextScreen& on3 = run.screen_at("on3");
    EXPECT_EQ(Info(on3), "00000003-00000003: 1 differing");
    EXPECT_EQ(CellAttr(on3, 3), scheme.AttrCursorDiff);
    EXPECT_EQ(CellAttr(on3, 0), scheme.AttrByte);
    EXPECT_EQ(Info(run.screen_at("last")), "00000063-00000063: 1 differing");
}

// Positions past the end of the shorter file differ.
TEST(DifferenceMap, FilesOfDifferentLengths) {
    ScratchFolder dir;
    const std::string short_file = dir.Write("short.bin", CountingBytes(1000));
    const std::string long_file = dir.Write("long.bin", CountingBytes(1500));
    for (bool upper_longer : {false, true}) {
        SCOPED_TRACE(upper_longer ? "upper longer" : "lower longer");
        const HeadlessResult run =
            RunScript(upper_longer ? long_file : short_file, upper_longer ? short_file : long_file,
                      "F8 @map End @last Esc F10");
        ASSERT_EQ(run.exit_code, 0);
        // 1,500 positions, 2 to a cell: 500 equal cells, then 250 differing.
        EXPECT_EQ(Cells(run.screen_at("map"), 0, 751),
                  std::string(500, '.') + std::string(250, '#') + " ");
        EXPECT_EQ(Info(run.screen_at("last")), "000005DA-000005DB: 2 differing");
    }
}

// The pairing follows the panes' alignment: the title shows the shift, and positions whose lower
// byte would lie before the lower file's start differ.
TEST(DifferenceMap, ShiftedPanes) {
    std::mt19937 rng(41);
    const Bytes body = RandomBytes(rng, 5000);
    Bytes longer = RandomBytes(rng, 96);
    longer.insert(longer.end(), body.begin(), body.end());
    ScratchFolder dir;
    const std::string plain = dir.Write("plain.bin", body);
    const std::string prefixed = dir.Write("prefixed.bin", longer);
    struct Case {
        const char* what;
        std::string upper;
        std::string lower;
        std::string title;
        std::string cells;  // the first 1,020 cells
    };
    // Sync off, then the longer file's view 96 bytes on (six lines).
    const std::vector<Case> cases = {
        {"lower view ahead", plain, prefixed, " Difference map, shift +60 ",
         std::string(1000, '.')},
        {"upper view ahead", prefixed, plain, " Difference map, shift -60 ",
         std::string(20, '#') + std::string(1000, '.')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool lower_moves = c.lower == prefixed;
        const std::string script =
            std::string(lower_moves ? "Tab " : "") + "Enter C-Down*6 F8 @map Esc F10";
        const HeadlessResult run = RunScript(c.upper, c.lower, script);
        ASSERT_EQ(run.exit_code, 0);
        const TextScreen& map = run.screen_at("map");
        const int first = (80 - static_cast<int>(c.title.size())) / 2;
        EXPECT_EQ(RowText(map, 1, first, first + static_cast<int>(c.title.size()) - 1), c.title);
        EXPECT_EQ(Cells(map, 0, static_cast<int>(c.cells.size())), c.cells);
    }
}

// Sparse files of 5 GiB: the cells of the three differences, the info line's nine digits, and
// Enter on a cell of millions of bytes lands on its difference.
TEST(DifferenceMap, FilesOfFiveGigabytes) {
    constexpr int64_t kSize = int64_t{5} << 30;
    const std::vector<int64_t> at = {int64_t{1} << 30, (int64_t{3} << 30) + 5, kSize - 1};
    ScratchFolder dir;
    std::vector<std::pair<int64_t, uint8_t>> bytes;
    for (int64_t p : at) bytes.emplace_back(p, 0x42);
    const std::string a = dir.Sparse("a.bin", kSize);
    const std::string b = dir.Sparse("b.bin", kSize, bytes);
    const int64_t w = CellBytes(kSize, 25);
    const int used = static_cast<int>((kSize + w - 1) / w);
    const int middle = static_cast<int>(at[1] / w);
    const std::string script =
        "F8 @map End @last Home Right*" + std::to_string(middle) + " @middle Enter @moved F10";
    const HeadlessResult run = RunScript(a, b, script);
    ASSERT_EQ(run.exit_code, 0);
    std::string expected(static_cast<size_t>(used), '.');
    for (int64_t p : at) expected[static_cast<size_t>(p / w)] = '#';
    EXPECT_EQ(Cells(run.screen_at("map"), 0, used), expected);
    const auto first_of_last = static_cast<uint64_t>((used - 1) * w);
    EXPECT_EQ(Info(run.screen_at("last")),
              HexDigitsOf(first_of_last, 9) + "-13FFFFFFF: 1 differing");
    EXPECT_EQ(OffsetUnderCursor(*run.state, kUpperPane), at[1]);
    EXPECT_EQ(OffsetUnderCursor(*run.state, kLowerPane), at[1]);
}

// The cursor's keys on a map of 1,112 cells (17 rows of 64 and 24 more): arrows, rows, pages
// of eight rows, the ends; it never leaves the cells in use.
TEST(DifferenceMap, TheCursorsKeysAndTheInfoLine) {
    ScratchFolder dir;
    Bytes lower = CountingBytes(10000);
    lower[9 * 70 + 4] ^= 1;  // in cell 70
    lower[9 * 70 + 8] ^= 1;
    const std::string a = dir.Write("a.bin", CountingBytes(10000));
    const std::string b = dir.Write("b.bin", lower);
    struct Case {
        std::string keys;
        int cursor;
    };
    const std::vector<Case> cases = {
        {"Right", 1},
        {"Left", 0},
        {"Up", 0},
        {"Down", 64},
        {"Down*17", 1088},
        {"Down*18", 1088},
        {"End", 1111},
        {"End Right", 1111},
        {"End Home", 0},
        {"PgDn", 512},
        {"PgDn*2", 1024},
        {"PgDn*3", 1088},
        {"PgDn*4", 1111},
        {"Right*63 PgDn*3", 1111},
        {"Right*5 PgUp", 0},
        {"Right*5 Down*9 PgUp", 5 + 64},
        {"Right*5 Down*9 PgUp*2", 5},
        {"Right*6 Down", 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const HeadlessResult run = RunScript(a, b, "F8 " + c.keys + " @moved Esc F10");
        ASSERT_EQ(run.exit_code, 0);
        const TextScreen& moved = run.screen_at("moved");
        EXPECT_EQ(run.state->difference_map.cursor, c.cursor);
        const uint8_t cursor_attr = CellAttr(moved, c.cursor);
        EXPECT_TRUE(cursor_attr == run.state->scheme.AttrCursor ||
                    cursor_attr == run.state->scheme.AttrCursorDiff);
        const int first = c.cursor * 9;
        const int last = std::min(first + 8, 9999);
        const std::string count = c.cursor == 70 ? "2" : "0";
        EXPECT_EQ(Info(moved), HexDigitsOf(static_cast<uint64_t>(first), 8) + "-" +
                                   HexDigitsOf(static_cast<uint64_t>(last), 8) + ": " + count +
                                   " differing");
    }
}

// Enter moves the active pane to the cell's first difference and the other pane with it at
// its old distance, sync on or off; Esc leaves both as they were.
TEST(DifferenceMap, EnterMovesThePanesAndEscLeavesThem) {
    std::mt19937 rng(43);
    const Bytes body = RandomBytes(rng, 100000);
    Bytes upper = body;
    upper[50003] ^= 1;
    upper[50001] ^= 1;
    Bytes prefixed = RandomBytes(rng, 32);
    prefixed.insert(prefixed.end(), body.begin(), body.end());
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", upper);
    const std::string same = dir.Write("same.bin", body);
    const std::string shifted = dir.Write("shifted.bin", prefixed);
    // 100,000 positions in cells of 83: position 50,001 lies in cell 602 (9 rows and 26).
    struct Case {
        const char* what;
        std::string lower;
        std::string before;  // keys before F8
        int64_t upper_top;   // after Enter
        int64_t lower_top;
        bool sync;
    };
    const std::vector<Case> cases = {
        {"upper active, sync on", same, "", 50001, 50001, true},
        {"lower active, sync off, lower 32 ahead", shifted, "Tab Enter C-Down*2 ", 50001, 50033,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessResult run = RunScript(
            a, c.lower, c.before + "@before F8 Esc @escaped F8 Down*9 Right*26 @cell Enter F10");
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.screen_at("escaped"), run.screen_at("before"));
        EXPECT_EQ(Info(run.screen_at("cell")), "0000C32E-0000C380: 2 differing");
        const ProgramState& s = *run.state;
        EXPECT_EQ(s.view.pane[kUpperPane].TopOffset, c.upper_top);
        EXPECT_EQ(s.view.pane[kLowerPane].TopOffset, c.lower_top);
        // Both cursors on the pane's first byte: the same screen place.
        EXPECT_EQ(OffsetUnderCursor(s, kUpperPane), c.upper_top);
        EXPECT_EQ(OffsetUnderCursor(s, kLowerPane), c.lower_top);
        EXPECT_EQ(s.SyncMode, c.sync);
        EXPECT_EQ(s.ModalState, Modal::Browsing);
        EXPECT_EQ(RowText(run.at_wait.back(), 24), std::string(FunctionKeyBarText(KeyBar::Normal)));
    }
}

// An Esc while the map is counted: the cells not counted show "░", those counted at once (past
// the shorter file's end) "▓", and the info line says "(incomplete)"; the next F8 counts the
// rest.
TEST(DifferenceMap, EscDuringTheCounting) {
    constexpr int64_t kSize = 8 * 1048576;
    Bytes upper = CountingBytes(static_cast<size_t>(kSize));
    Bytes lower = upper;
    lower[100] ^= 1;
    lower[7 * 1048576] ^= 1;
    upper.resize(static_cast<size_t>(kSize + 200000), 7);
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", upper);
    const std::string b = dir.Write("b.bin", lower);
    const HeadlessResult run = RunScript(a, b, "F8 !Esc @map Esc F8 @again Esc F10");
    ASSERT_EQ(run.exit_code, 0);
    const int64_t length = kSize + 200000;
    const int64_t w = CellBytes(length, 25);
    const int used = static_cast<int>((length + w - 1) / w);
    const int tail = static_cast<int>(kSize / w);  // the first cell with a position past the end
    ASSERT_FALSE(run.at_poll.empty());
    EXPECT_TRUE(ScreenShows(run.at_poll.front(), "Searching the file"));
    const TextScreen& map = run.screen_at("map");
    EXPECT_EQ(Cells(map, 0, used), std::string(static_cast<size_t>(tail), '~') +
                                       std::string(static_cast<size_t>(used - tail), '#'));
    EXPECT_EQ(CellAttr(map, 1), run.state->scheme.AttrByte);
    EXPECT_EQ(Info(map), "00000000-" + HexDigitsOf(static_cast<uint64_t>(w - 1), 8) +
                             ": 0 differing (incomplete)");
    std::string counted(static_cast<size_t>(used), '.');
    counted[0] = '#';
    counted[static_cast<size_t>(7 * 1048576 / w)] = '#';
    for (int cell = tail; cell < used; ++cell) counted[static_cast<size_t>(cell)] = '#';
    const TextScreen& again = run.screen_at("again");
    EXPECT_EQ(Cells(again, 0, used), counted);
    EXPECT_EQ(Info(again),
              "00000000-" + HexDigitsOf(static_cast<uint64_t>(w - 1), 8) + ": 1 differing");
}

TEST(DifferenceMap, ScreensOf25_43And50Rows) {
    ScratchFolder dir;
    Bytes lower = CountingBytes(1000000);
    lower.back() ^= 1;
    const std::string a = dir.Write("a.bin", CountingBytes(1000000));
    const std::string b = dir.Write("b.bin", lower);
    for (int rows : {25, 43, 50}) {
        SCOPED_TRACE(rows);
        const HeadlessResult run = RunScript(a, b, "@before F8 @map Esc F10", rows);
        ASSERT_EQ(run.exit_code, 0);
        const TextScreen& map = run.screen_at("map");
        const uint8_t box = run.state->scheme.AttrBox;
        const int cells = 64 * (rows - 6);
        const int64_t w = CellBytes(1000000, rows);
        const int used = static_cast<int>((1000000 + w - 1) / w);
        EXPECT_EQ(CellAt(map, 0, 1), (Cell{0xC9, box}));
        EXPECT_EQ(CellAt(map, 0, rows - 2), (Cell{0xC8, box}));
        EXPECT_EQ(CellAt(map, 79, rows - 2), (Cell{0xBC, box}));
        EXPECT_EQ(CellAt(map, 0, rows - 3), (Cell{0xBA, box}));
        EXPECT_EQ(RowText(map, rows - 3, 1, 78), std::string(78, ' '));
        EXPECT_EQ(RowText(map, 0), RowText(run.screen_at("before"), 0));
        EXPECT_EQ(RowText(map, rows - 1), std::string(FunctionKeyBarText(KeyBar::NumbersOnly)));
        EXPECT_EQ(CellRow(cells - 1), rows - 4);
        EXPECT_EQ(Cells(map, 0, cells), std::string(static_cast<size_t>(used - 1), '.') + "#" +
                                            std::string(static_cast<size_t>(cells - used), ' '));
    }
}

// A second F8 shows the kept map without counting; a change of the shift, a write that changes
// a file's modification time, or DropDifferenceMap makes it count again.
TEST(DifferenceMap, TheKeptMapAndWhatDropsIt) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(300000));
    const std::string b = dir.Write("b.bin", CountingBytes(300000));
    auto s = OpenSession(a, b);
    const auto counted = [&s] {
        // The "Searching the file" box shows only while a map is counted.
        EXPECT_EQ(s->Run({key::Esc}, DifferenceMapCommand), -1);
        return !s->result.at_poll.empty();
    };
    EXPECT_TRUE(counted());
    EXPECT_FALSE(counted());
    EXPECT_FALSE(counted());

    // Another shift: sync off, the upper view a byte on.
    ASSERT_TRUE(s->Press(key::Enter));
    ASSERT_TRUE(s->Press(key::CtrlRight));
    EXPECT_TRUE(counted());
    EXPECT_FALSE(counted());
    ASSERT_TRUE(s->Press(key::CtrlLeft));
    EXPECT_TRUE(counted());

    // A byte written into the lower file, with a new modification time: the map shows it.
    const int fd = ::open(b.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, "ÿ", 1, 250000), 1);
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
    ASSERT_EQ(s->Run({}, [](ProgramState& state) { OpenDifferenceMap(state); }), -1);
    EXPECT_FALSE(s->result.at_poll.empty());
    const int64_t w = CellBytes(300000, 25);
    EXPECT_EQ(Cells(s->state().screen, static_cast<int>(250000 / w), 1), "#");
    ASSERT_EQ(s->Run({key::Esc}, DifferenceMapKeys), -1);
    EXPECT_FALSE(counted());

    DropDifferenceMap(s->state());
    EXPECT_FALSE(s->state().difference_map.kept);
    EXPECT_TRUE(counted());
}

// Clicks: a left click on a cell moves the cursor, elsewhere nothing; the right button gives
// Enter; while browsing a click does nothing.
TEST(DifferenceMap, ClicksMoveTheCursorAndTheRightButtonIsEnter) {
    ScratchFolder dir;
    Bytes lower = CountingBytes(1000);
    lower[69] ^= 1;
    const std::string a = dir.Write("a.bin", CountingBytes(1000));
    auto s = OpenSession(a, dir.Write("b.bin", lower));
    ProgramState& state = s->state();
    EXPECT_EQ(DifferenceMapClick(state, 13, 4, false), key::None);
    EXPECT_EQ(DifferenceMapClick(state, 13, 4, true), key::None);
    EXPECT_EQ(state.ModalState, Modal::Browsing);

    ASSERT_EQ(s->Run({}, [](ProgramState& st) { OpenDifferenceMap(st); }), -1);
    ASSERT_EQ(state.ModalState, Modal::DifferenceMap);
    const TextScreen opened = state.screen;
    // The gap left of the cells, the info line, a blank cell past the last: nothing.
    for (const auto& [col, row] : {std::pair{7, 3}, std::pair{20, 2}, std::pair{8, 19}}) {
        EXPECT_EQ(DifferenceMapClick(state, col, row, false), key::None);
        EXPECT_EQ(state.screen, opened) << col << "," << row;
    }
    // Cell 69: row 4, column 13.
    EXPECT_EQ(DifferenceMapClick(state, 13, 4, false), key::None);
    EXPECT_EQ(state.difference_map.cursor, 69);
    EXPECT_EQ(CellAttr(state.screen, 69), state.scheme.AttrCursorDiff);
    EXPECT_EQ(CellAttr(state.screen, 0), state.scheme.AttrByte);
    EXPECT_EQ(Info(state.screen), "00000045-00000045: 1 differing");
    EXPECT_EQ(DifferenceMapClick(state, 30, 10, true), key::Enter);
    ASSERT_EQ(s->Run({key::Enter}, DifferenceMapKeys), -1);
    EXPECT_EQ(OffsetUnderCursor(state, kUpperPane), 69);
    EXPECT_EQ(state.ModalState, Modal::Browsing);
}

// The same through the mouse: the key reader hands the map's clicks to it.
TEST(DifferenceMap, MouseReportsReachTheMap) {
    ScratchFolder dir;
    Bytes lower = CountingBytes(1000);
    lower[69] ^= 1;
    const std::string a = dir.Write("a.bin", CountingBytes(1000));
    const HeadlessResult run = RunScript(a, dir.Write("b.bin", lower),
                                         "F8 click 13 4 @moved click 30 10 right @closed F10");
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(Info(run.screen_at("moved")), "00000045-00000045: 1 differing");
    EXPECT_EQ(run.modal_at("closed"), Modal::Browsing);
    EXPECT_EQ(OffsetUnderCursor(*run.state, kUpperPane), 69);
}

// A byte written by F4 drops the kept map, so the next F8 counts again and shows it.
TEST(DifferenceMap, AWriteByTheByteEditorDropsTheKeptMap) {
    ScratchFolder dir;
    const std::string a = dir.Write("a.bin", CountingBytes(1000));
    const std::string b = dir.Write("b.bin", CountingBytes(1000));
    const HeadlessResult run =
        RunScript(a, b, "F8 Esc Right*5 F4 =FF Enter @written F8 @map Esc F10");
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.Read("a.bin")[5], 0xFF);
    // The map opens on the cursor's cell, which now differs.
    EXPECT_EQ(Info(run.screen_at("map")), "00000005-00000005: 1 differing");
}

TEST(DifferenceMap, AFailedReadWarnsAndDropsTheMap) {
    ScratchFolder dir;
    auto failing = std::make_shared<bool>(false);
    HeadlessConfig config;
    config.args = {"zrv", dir.Write("a.bin", CountingBytes(5000)),
                   dir.Write("b.bin", CountingBytes(5000))};
    config.adjust_file_ops = [failing](FileOps& ops) { FailReadsWhile(ops, failing); };
    auto s = StartHeadlessSession(std::move(config));
    ASSERT_FALSE(s->ended);
    const TextScreen before = s->state().screen;
    *failing = true;
    ASSERT_EQ(s->Run({key::Enter}, DifferenceMapCommand), -1);
    ASSERT_FALSE(s->result.at_wait.empty());
    EXPECT_TRUE(ScreenShows(s->result.at_wait.back(), "Disk I/O error"));
    EXPECT_FALSE(s->state().difference_map.kept);
    EXPECT_EQ(s->state().ModalState, Modal::Browsing);
    EXPECT_EQ(s->state().screen, before);
    EXPECT_EQ(s->state().files.IoResult, 0);
}

}  // namespace
