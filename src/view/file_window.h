// File windows and pane positions.
//
// LoadAndDrawPane is the one operation that re-establishes the view invariants after a caller
// changed TopOffset: it clamps TopOffset to 0 .. max(0, FileSize - PageBytes), re-reads the
// window (centred on the page) when the page has left it, moves the scroll-bar thumb and redraws
// the pane's data lines (characters only). A failed read ends the program through the fatal
// "Disk I/O error" message.
//
// A pane's file by its name: ReopenPaneFile opens a second handle on the file a pane shows, by
// the name the pane opened it with, for a run of its own (a search reads through it, the byte
// editor writes through it), and refuses a name that now leads to another file (renamed,
// replaced, removed). A pane that shows the copy of a pipe has no name to open: the second
// handle reads the copy through the pane's own, and a write is refused. RereadPaneWindow reads
// the window again even though the page lies inside it, for a caller that changed bytes of the
// file behind the window; RefreshPaneWindow does the same for a caller about to act on what the
// pane shows, and a failed read is then no more than a refusal.
#pragma once

#include <cstdint>

#include "system/file_access.h"
#include "view/geometry.h"

struct ProgramState;

void LoadAndDrawPane(ProgramState& state, PaneId p);
// TopOffset + 16 x (CursorRow - FirstRow) + CursorCol.
int64_t OffsetUnderCursor(const ProgramState& state, PaneId p);
// Shows TargetOffset at the top of the pane with the cursor on it (the last page near the end).
void MovePaneTo(ProgramState& state, PaneId p);
// (FileSize - PageBytes) divided by the rows the thumb travels (HalfRows - 4: 8 on 25 rows),
// rounded half away from zero: the bytes one row of the thumb stands for.
int64_t ComputeThumbStep(const ProgramState& state, PaneId p);
// Closes the panes' files that are open (at the end of the program or of a run).
void CloseShownFiles(ProgramState& state);
// Reads the window of pane p from WindowBase; false (IoResult set) when the read failed.
bool ReadPaneWindow(ProgramState& state, PaneId p);
// Opens pane p's file again by its OpenName in the mode (Read, or ReadWrite for a write) into
// `out`; true only when that name leads to the very file the pane shows (same device and
// inode), or, for the copy of a pipe, in mode Read only. On false nothing is left open in `out`
// and IoResult is 0; the pane is never touched.
bool ReopenPaneFile(ProgramState& state, PaneId p, DiskFile& out, OpenMode mode);
// Reads pane p's window again from its WindowBase and redraws the pane (LoadAndDrawPane); a
// failed read ends the program through the fatal "Disk I/O error" message.
void RereadPaneWindow(ProgramState& state, PaneId p);
// The same for a command about to act on the bytes shown (another program may have changed
// them since the window was read), without ending the program: false when the read failed,
// the window and the pane then keeping what they held. IoResult is left at 0.
bool RefreshPaneWindow(ProgramState& state, PaneId p);
// The byte at the file offset as pane p's window holds it; false when the window does not
// hold it (the offset lies outside the window, past the file's size, or past what the last
// read gave), so that the pane shows no byte there.
bool WindowByteAt(const ProgramState& state, PaneId p, int64_t position, uint8_t* value);
