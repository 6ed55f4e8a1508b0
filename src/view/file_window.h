// File windows and pane positions.
//
// LoadAndDrawPane is the one operation that re-establishes the view invariants after a caller
// changed TopOffset: it clamps TopOffset to 0 .. max(0, FileSize - PageBytes), re-reads the
// window (centred on the page) when the page has left it, moves the scroll-bar thumb and redraws
// the pane's data lines (characters only). A failed read ends the program through the fatal
// "Disk I/O error" message.
#pragma once

#include <cstdint>

#include "view/geometry.h"

struct ProgramState;

void LoadAndDrawPane(ProgramState& state, PaneId p);
// TopOffset + 16 x (CursorRow - FirstRow) + CursorCol.
int64_t OffsetUnderCursor(const ProgramState& state, PaneId p);
// Shows TargetOffset at the top of the pane with the cursor on it (the last page near the end).
void MovePaneTo(ProgramState& state, PaneId p);
// (FileSize - PageBytes) / 8, rounded half away from zero.
int64_t ComputeThumbStep(const ProgramState& state, PaneId p);
// Closes the panes' files that are open (at the end of the program or of a run).
void CloseShownFiles(ProgramState& state);
// Reads the window of pane p from WindowBase; false (IoResult set) when the read failed.
bool ReadPaneWindow(ProgramState& state, PaneId p);
