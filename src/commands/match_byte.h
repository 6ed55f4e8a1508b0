// The match command (Shift-F4): makes the byte under the active pane's cursor equal to the byte
// the other pane shows at the same place on the screen (same line of its pane, same column,
// whatever its offset in its file) and writes it into the active pane's file at once.
//
// The bytes are compared and copied from the character cells. When the other pane shows no byte
// there (its hex cell is blank: its file is shorter) or the two bytes are already equal, nothing
// is opened or written, so the file's time stays. Otherwise the byte is written through
// PatchPaneByte; a refused or failed write shows "Disk I/O error" and the pane keeps the old
// byte. No box, no key bar change; ModalState stays Browsing and the cursor does not move.
// Started read-only, it compares nothing and shows the read-only warning (read_only.h).
#pragma once

struct ProgramState;

void MatchByte(ProgramState& state);
