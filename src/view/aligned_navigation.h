// Navigation in the aligned view: the moves of the positional view's keys, made over the
// alignment's columns in both panes at once, so that the panes never shift against each other.
//
// The cursor walks over the columns of the page as it walks over bytes: Up and Down by a line,
// Left and Right by a cell, and at the page's edge the view moves by a line (Up, Down) or by one
// column (Left at the first cell, Right at the last). Ctrl-Up and Ctrl-Down move the view by a
// line of columns and Ctrl-Left and Ctrl-Right by one column, the cursor going the opposite way
// so that it stays on its column while it can; PgUp and PgDn move the view by a page; Ctrl-Home
// and Ctrl-End go to the first and the last column; Home and End to the line's first and last
// cell. The view stays within the alignment; a cursor beyond the last column comes back onto it.
// ShowAlignedRows moves the view by whole lines as the wheel does (Ctrl-Up or Ctrl-Down each).
#pragma once

#include <cstdint>

struct ProgramState;

void AlignedLineUp(ProgramState& state);
void AlignedLineDown(ProgramState& state);
void AlignedCellBack(ProgramState& state);
void AlignedCellForward(ProgramState& state);
void AlignedViewUpLine(ProgramState& state);
void AlignedViewDownLine(ProgramState& state);
void AlignedViewBackColumn(ProgramState& state);
void AlignedViewForwardColumn(ProgramState& state);
void AlignedPageUp(ProgramState& state);
void AlignedPageDown(ProgramState& state);
void AlignedStart(ProgramState& state);
void AlignedEnd(ProgramState& state);
void AlignedStartOfLine(ProgramState& state);
void AlignedEndOfLine(ProgramState& state);
