// The byte editor (F4): changes the byte under the active pane's cursor, in place on the
// browsing screen, and writes it into that pane's file.
//
// First the pane's window is read again from the file, so that the edit starts from the byte as
// the file holds it now (another program may have changed it) and the screen shows it; when
// that read fails, or the byte is gone (the file was shortened past it), "Disk I/O error" shows
// and no editor opens.
//
// The edited cells are those of the cursor's byte: the high and low hex digit cells and the
// character cell, highlighted in AttrEditCell. They are the editor's only copy of the new value;
// the value written is read back from the character cell.
//   Hex mode: a hex digit (either case, shown upper-case) goes into the digit cell of the
//   current nibble, which then alternates; the character cell follows. Left and Right only
//   switch the nibble. Tab goes to the character mode.
//   Character mode: every code 1-255 but Esc, Enter, Tab and 1Ah becomes the byte (Backspace
//   gives 08h) and the digit cells follow; extended keys are ignored. Tab goes back to the hex mode
//   with the nibble as it was.
// Esc gives back the screen from before the editor and opens nothing, so neither the file nor
// its time changes. Enter writes exactly the one byte under the cursor at F4 through
// PatchPaneByte; the pane shows it at once and the cells keep AttrEditCell until the next pass
// of the main loop recolours them. A refused or failed write (also one refused because the byte
// on disk is no longer the one the edit started from) shows "Disk I/O error" and gives back the
// screen from before the editor, with both panes drawn again from their windows (which keep the
// old byte, or were read again when another program changed it or the write's fate is in
// doubt). Every way out
// leaves ModalState at Browsing, the text cursor hidden and the normal key bar. The byte is the
// one under the cursor when F4 was pressed: a size change lays the screen out again and puts the
// edited cells, with what was typed, over that byte where the new page shows it, or, when it
// shows it no more, ends the edit as Esc does; the write never goes to another byte. Ctrl-Z
// suspends the program, so 1Ah cannot be typed in the character mode (hex digits give it).
// Started read-only, F4 opens no editor: it shows the read-only warning (read_only.h).
#pragma once

struct ProgramState;

void ByteEditor(ProgramState& state);
