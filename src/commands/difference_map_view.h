// Drawing the difference map: the box over rows 1 to ScreenRows - 2, its cells, the info line
// and the map's cursor. Reads state.difference_map; writes the screen only.
//
// The box spans columns 0-79, framed in double lines and filled in AttrBox; its top edge holds
// the title, " Difference map ", with the shift in hex (" Difference map, shift +1F4 ") when
// it is not 0. Row 2 is the info line: "FIRST-LAST: N differing" for the cell under the cursor,
// the offsets in hex as the address column writes them, then " (incomplete)" while not every
// position is counted. Rows 3 to ScreenRows - 4 hold the cells, 64 to a row at columns 8-71:
// "▓" in AttrDiff for a cell with a difference, "·" in AttrByte for one without, "░" in AttrByte
// for one not yet wholly counted, a blank past the last position. The cursor's cell takes
// AttrCursorDiff on a "▓" and AttrCursor otherwise.
#pragma once

struct ProgramState;

// Screen place of a cell; false for a place that is no cell in use.
struct MapCellPlace {
    int col;
    int row;
};
MapCellPlace MapCellScreenPlace(int cell);
bool MapCellAt(const ProgramState& state, int col, int row, int* cell);

void DrawDifferenceMap(ProgramState& state);
// Moves the map's cursor to the cell: the old and the new cell and the info line are redrawn.
void MoveMapCursor(ProgramState& state, int cell);
