// The aligned view (Shift-F6): switching it on and off, and keeping its alignment.
//
// ToggleAlignedView with the view off uses the kept alignment when neither file changed since
// it was made (same size, modification time, device and inode), and otherwise aligns the two
// shown files (align_files.h) under the progress box of the report, with both names, a bar and
// "Esc to stop"; MouseBusy is set meanwhile, and keys typed during the run are dropped. An Esc
// stops it and the positional view stays as it was; a pair that needs more records than the
// limit shows "Too many differences to align", a failed read "Disk I/O error", and the view
// stays positional. Switching on keeps the active cursor's byte at its screen cell (the other
// pane shows the same columns) and forces SyncMode on.
//
// With the view on it switches back to the positional view: a cursor on a gap goes to its
// pane's next byte (the last byte at the end), the active pane keeps its cursor's screen cell,
// the other pane's TopOffset puts its cursor's byte on the same cell, and SyncMode is what it
// was before the view. The alignment stays kept.
//
// A byte written into a shown file by this program is noted in the kept alignment
// (MarkByteWritten, for both sides when both panes show one file), so that the next switch
// needs no new alignment; a load of another file drops it.
#pragma once

#include <cstdint>

#include "view/geometry.h"

struct ProgramState;

void ToggleAlignedView(ProgramState& state);
void LeaveAlignedView(ProgramState& state);
// Forgets the kept alignment and gives its memory back.
void DropAlignment(ProgramState& state);
// After this program wrote the byte at `position` of pane p's file (and of the other pane's,
// when `shared`).
void NoteAlignedByteWritten(ProgramState& state, PaneId p, int64_t position, bool shared);
