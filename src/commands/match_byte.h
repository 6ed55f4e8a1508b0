// The match command (Shift-F4): makes the byte under the active pane's cursor equal to the byte
// the other pane shows at the same place on the screen (same line of its pane, same column,
// whatever its offset in its file) and writes it into the active pane's file at once.
//
// First both panes' windows are read again from their files, so that the bytes are the ones the
// files hold now (other programs may have changed them) and the screen shows them; when a read
// fails, "Disk I/O error" shows and nothing is written. The byte copied is read from the other
// pane's character cell, the active byte from its window. When the other pane shows no byte
// there (its hex cell is blank: its file is shorter) or the two bytes are already equal, nothing
// is opened or written, so the file's time stays. Otherwise the byte is written through
// PatchPaneByte, which writes nothing when the byte on disk is no longer the one compared; a
// refused or failed write, or an active byte that is gone (the file was shortened past it),
// shows "Disk I/O error" and the pane keeps the old byte, or shows what another program made
// of it. No box, no key bar change; ModalState stays Browsing and the cursor does not move.
// Started read-only, it compares nothing and shows the read-only warning (read_only.h).
#pragma once

struct ProgramState;

void MatchByte(ProgramState& state);
