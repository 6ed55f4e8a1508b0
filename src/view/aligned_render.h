// The aligned view on the browsing screen: both panes drawn as columns of the alignment, their
// marking, the status fields, the cursor over columns and the moves to a column.
//
// The frame, title rows, scroll bars and key bar are the positional view's. Row k of both
// panes shows columns TopColumn + 16k to + 15: a pane's byte in hex and as a character, a gap
// as "--" and a blank in AttrGap, and nothing (blanks) beyond the last column. A row's address
// is the offset of the pane's first byte in the row, or of its next byte when the row is all
// gap. Marking: equal columns AttrByte, changed columns AttrDiff where the two bytes differ,
// a byte opposite a gap AttrDiff, columns beyond the last one AttrDiff. The offset fields show
// the offset of the byte under the cursor in each pane (its next byte on a gap), the byte field
// both bytes while the column differs (a gap as "--" and a blank), the percent fields and the
// thumbs TopColumn over the alignment's columns.
//
// TopColumn stays within 0 .. max(0, columns - PageBytes), as TopOffset does in a file; each
// pane's TopOffset is kept at the offset of its first byte on the page, and its window holds
// every byte of the page (a failed read is the fatal "Disk I/O error"). The cursor is one
// column: CursorRow and CursorCol of both panes always name the same cell.
#pragma once

#include <cstdint>

#include "view/aligned_columns.h"
#include "view/geometry.h"

struct ProgramState;

// The column under the cursor, and the cell of pane p at the cursor.
int64_t AlignedCursorColumn(const ProgramState& state);
ColumnCell AlignedCursorCell(const ProgramState& state, PaneId p);
// The offset the cursor stands on in pane p: its byte, or the pane's next byte on a gap.
int64_t AlignedOffsetUnderCursor(const ProgramState& state, PaneId p);
// Puts the cursor on the page's cell `index` (0 .. PageBytes - 1) in both panes.
void SetAlignedCursorIndex(ProgramState& state, int index);
int AlignedCursorIndex(const ProgramState& state);
// TopColumn brought within its bounds.
void ClampTopColumn(ProgramState& state);

// Clamps TopColumn, keeps the window over the page and redraws pane p's data lines and thumb.
void LoadAndDrawAlignedPane(ProgramState& state, PaneId p);
void DrawAlignedPanes(ProgramState& state);
void MarkAlignedDifferences(ProgramState& state);
// Rewrites the status fields, recolours the panes and highlights the cursor and its echo.
void UpdateAlignedStatus(ProgramState& state);
// Brings a cursor that stands beyond the last column onto it, then as UpdateAlignedStatus.
void PlaceAlignedCursor(ProgramState& state);
// Shows the column at the top-left of both panes with the cursor on it (the last page near the
// end, the cursor on the column inside it).
void ShowAlignedColumn(ProgramState& state, int64_t column);
// MovePaneTo of the aligned view: the column of pane p's TargetOffset shown.
void MoveAlignedPaneTo(ProgramState& state, PaneId p);
// The screen laid out for a new number of rows, the cursor on its column where the new page
// shows it.
void LayOutAlignedScreen(ProgramState& state, int rows);
