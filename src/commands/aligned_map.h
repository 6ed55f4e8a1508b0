// The difference map (F8) of the aligned view: the alignment's columns in the map's cells.
//
// Cell i covers columns [i * w, (i + 1) * w) of the alignment, w as the map lays out any length;
// a column of an edit (a changed column, or a byte opposite a gap) counts as a difference, an
// equal column does not. The map is made from the alignment's segments at once, reading no
// file, and shown and worked as the positional map is (difference_map.h), the info line giving
// the cell's first and last column. Enter puts the cursor on the cell's first edit column (or
// its first column) at the top of the view; Esc leaves the view as it was. The positional map
// kept for the next F8 of the positional view stays as it was.
#pragma once

struct ProgramState;

void AlignedDifferenceMap(ProgramState& state);
