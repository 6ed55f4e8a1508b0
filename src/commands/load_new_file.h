// Loading another file into the active pane: the F9 command.
//
// LoadNewFile opens the "New File" box (ModalState NewFile, screen in UnderBox, numbers-only key
// bar, line cursor) over the rows HalfRows - 8 to HalfRows - 3, with the field on row
// HalfRows - 5, columns 9 to 70, pre-filled with LastLoadName. The line editor runs until Esc or
// Enter. Whatever way the box closes, LastLoadName takes the field's characters from 33 to 126,
// in order (blanks, NUL cells and every other character dropped), for the next F9. The right
// button stands for Enter (RightClickConfirms, system/box_scaffold.h); the left does nothing.
//
// Esc, an empty name or the name "CON" in any case close the box and change nothing. Otherwise
// the name, as typed (not made absolute: a relative name stays relative to the current
// directory), is opened and measured before anything changes (OpenFileForPane): a name that does
// not open, or is no regular file or block device (a directory, FIFO, socket or character
// device), gives "Unable to open file", an empty file "Null file"; the box then closes and the
// panes are as they were. A name that passes is installed in the active pane with the very
// descriptor that passed (InstallPaneFile: title rewritten, view from offset 0, the stamp it had
// when loaded kept for the time-restoring exit); with SyncMode on the other pane goes back to
// the start of its own file too. ActivePane and SyncMode keep their values. Every way out leaves
// ModalState at Browsing, the console attribute at AttrTitle, the text cursor hidden and the
// normal key bar. A failed first read of the new file is fatal ("Disk I/O error", exit code 3).
#pragma once

#include "commands/load_new_file_state.h"

struct ProgramState;

// The field's row and columns on this screen.
struct NewFileField {
    int left;
    int right;
    int row;
};
NewFileField NewFileFieldCells(const ProgramState& state);

void LoadNewFile(ProgramState& state);
