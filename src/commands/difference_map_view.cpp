// The difference map's box, cells, info line and cursor.
#include "commands/difference_map_view.h"

#include <string>

#include "commands/difference_map_count.h"
#include "program_state.h"
#include "system/number_text.h"
#include "view/pane_render.h"

namespace {

// Draws the difference map from the counts in state.difference_map and turns screen places into
// cells and back. A full draw lays down the frame, then every cell the screen has room for, then
// the info line; a cursor move redraws just two cells and that line. Cells and info line take
// their contents from the record at the moment of drawing, so the record, cursor included, must be
// up to date first. The cursor must stand on a cell in use, because the info line indexes the
// counts with it.
constexpr int kTopRow = 1;
constexpr int kInfoRow = 2;
constexpr int kFirstCellRow = 3;
constexpr int kFirstCellCol = 8;
constexpr int kInfoCol = 2;

constexpr uint8_t kTopLeft = 0xC9;
constexpr uint8_t kTopRight = 0xBB;
constexpr uint8_t kBottomLeft = 0xC8;
constexpr uint8_t kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD;
constexpr uint8_t kVertical = 0xBA;

constexpr uint8_t kDifferingCell = 0xB2;  // ▓
constexpr uint8_t kEqualCell = 0xFA;      // ·
constexpr uint8_t kUncountedCell = 0xB0;  // ░

// On 25 rows the box ends at row 23 and the cells at row 21, which leaves row 22 blank.
int BottomRow(const ProgramState& state) { return state.geo.ScreenRows - 2; }

// Hex digits of a value without leading zeros (one digit for 0).
std::string HexOf(uint64_t value) {
    // Adds a digit while anything remains above those counted: 0x1F4 still has bits above 4 and
    // above 8, none above 12, so it gets 3. The limit of 16 keeps the shift below the width of the
    // type.
    int digits = 1;
    while (digits < 16 && (value >> (4 * digits)) != 0) ++digits;
    return HexDigitsOf(value, digits);
}

std::string MapTitle(const DifferenceMapState& map) {
    if (map.shift == 0) return " Difference map ";
    // The sign is dropped in unsigned arithmetic, because negating the lowest int64_t value would
    // overflow. A shift of -500 gives "shift -1F4".
    const uint64_t size =
        map.shift < 0 ? 0 - static_cast<uint64_t>(map.shift) : static_cast<uint64_t>(map.shift);
    return std::string(" Difference map, shift ") + (map.shift < 0 ? "-" : "+") + HexOf(size) + " ";
}

void DrawMapFrame(ProgramState& state) {
    const uint8_t attr = state.scheme.AttrBox;
    const int bottom = BottomRow(state);
    // The inside is filled with blanks as well, which wipes whatever the screen showed there
    // before.
    for (int row = kTopRow; row <= bottom; ++row) {
        for (int col = 0; col < kScreenCols; ++col) {
            uint8_t ch = ' ';
            const bool edge_row = row == kTopRow || row == bottom;
            if (col == 0) {
                ch = row == kTopRow ? kTopLeft : row == bottom ? kBottomLeft : kVertical;
            } else if (col == kScreenCols - 1) {
                ch = row == kTopRow ? kTopRight : row == bottom ? kBottomRight : kVertical;
            } else if (edge_row) {
                ch = kHorizontal;
            }
            PutCell(state.screen, col, row, ch, attr);
        }
    }
    const std::string title = MapTitle(state.difference_map);
    // Centres the title: the plain one has 16 characters and starts at column 32.
    const int first = (kScreenCols - static_cast<int>(title.size())) / 2;
    for (size_t i = 0; i < title.size(); ++i) {
        PutChar(state.screen, first + static_cast<int>(i), kTopRow, static_cast<uint8_t>(title[i]));
    }
}

void DrawCell(ProgramState& state, int cell) {
    const DifferenceMapState& map = state.difference_map;
    const MapCellPlace place = MapCellScreenPlace(cell);
    // Room past the last position has no entry in the vectors, so this test must come before they
    // are indexed.
    if (cell >= MapCellsUsed(map)) {
        PutCell(state.screen, place.col, place.row, ' ', state.scheme.AttrBox);
        return;
    }
    const bool differs = map.differing[static_cast<size_t>(cell)] > 0;
    const bool cursor = cell == map.cursor;
    uint8_t ch = kEqualCell;
    // A difference decides the look even while the cell is partly counted, since further counting
    // cannot take it away. Only a cell with none found so far has to tell equal from uncounted.
    if (differs) {
        ch = kDifferingCell;
    } else if (!MapCellCounted(map, cell)) {
        ch = kUncountedCell;
    }
    uint8_t attr = differs ? state.scheme.AttrDiff : state.scheme.AttrByte;
    if (cursor) attr = differs ? state.scheme.AttrCursorDiff : state.scheme.AttrCursor;
    PutCell(state.screen, place.col, place.row, ch, attr);
}

void DrawInfo(ProgramState& state) {
    const DifferenceMapState& map = state.difference_map;
    // Both offsets get the width that the map's length needs, so the text does not shift as the
    // cursor moves.
    const int digits = AddressDigits(map.length);
    std::string info =
        HexDigitsOf(static_cast<uint64_t>(MapCellFirst(map, map.cursor)), digits) + "-" +
        HexDigitsOf(static_cast<uint64_t>(MapCellLast(map, map.cursor)), digits) + ": " +
        std::to_string(map.differing[static_cast<size_t>(map.cursor)]) + " differing";
    if (!MapComplete(map)) info += " (incomplete)";
    // Writes every column between the frame's sides, with blanks around the text, so that a
    // shorter text leaves nothing of a longer one behind. Text that would reach the frame is cut
    // off.
    for (int col = 1; col < kScreenCols - 1; ++col) {
        const int i = col - kInfoCol;
        const char ch =
            i >= 0 && i < static_cast<int>(info.size()) ? info[static_cast<size_t>(i)] : ' ';
        PutCell(state.screen, col, kInfoRow, static_cast<uint8_t>(ch), state.scheme.AttrBox);
    }
}

}  // namespace

// Cell 130 is the third on the third row of cells: 130 % 64 = 2 gives column 10, and 130 / 64 = 2
// gives row 5.
MapCellPlace MapCellScreenPlace(int cell) {
    return MapCellPlace{kFirstCellCol + cell % kMapCellsPerRow,
                        kFirstCellRow + cell / kMapCellsPerRow};
}

// The reverse of MapCellScreenPlace: column 10, row 5 gives 2 * 64 + 2 = 130. On false, *cell is
// left as it was.
bool MapCellAt(const ProgramState& state, int col, int row, int* cell) {
    if (col < kFirstCellCol || col >= kFirstCellCol + kMapCellsPerRow || row < kFirstCellRow ||
        row > state.geo.ScreenRows - 4) {
        return false;
    }
    const int at = (row - kFirstCellRow) * kMapCellsPerRow + (col - kFirstCellCol);
    // The place may lie within the room for cells and still be past the last one in use.
    if (at >= MapCellsUsed(state.difference_map)) return false;
    *cell = at;
    return true;
}

void DrawDifferenceMap(ProgramState& state) {
    MouseHide(state);
    // The frame has to come first, as its blanks would wipe cells and info line drawn earlier.
    DrawMapFrame(state);
    const int room = state.difference_map.cells;
    for (int cell = 0; cell < room; ++cell) DrawCell(state, cell);
    DrawInfo(state);
    MouseShow(state);
}

void MoveMapCursor(ProgramState& state, int cell) {
    DifferenceMapState& map = state.difference_map;
    MouseHide(state);
    const int old = map.cursor;
    // Set before drawing, because DrawCell compares with map.cursor to choose the colours: the old
    // cell then loses the cursor's look and the new one gains it.
    map.cursor = cell;
    DrawCell(state, old);
    DrawCell(state, cell);
    DrawInfo(state);
    MouseShow(state);
}
