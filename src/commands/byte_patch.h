// Writing one byte of a shown file in place: the one road by which the byte editor (F4) and the
// match command (Shift-F4) change a user's file.
//
// PatchPaneByte(state, p, position, expected, value) writes `value` at file offset `position`
// of pane p's file, where the change was made from the byte `expected` (what the pane showed).
// In order, it
//   - refuses everything when the program was started read-only;
//   - refuses a position whose byte pane p does not show;
//   - opens the file again by the pane's name for reading and writing and goes on only when
//     that name still leads to the very file the pane shows (same device and inode);
//   - refuses a position at or past the file's size now (another program shortened it): a
//     write there would lengthen the file;
//   - reads the byte there once more and writes nothing when it is no longer `expected`:
//     another program changed it, and its change is not overwritten; both panes' windows are
//     then read again, so that they show the files as they are now;
//   - writes exactly one byte with one positioned write, so a kill at any moment leaves either
//     the old byte or the new one;
//   - keeps the modification time and the size that write left (WrittenTime and WrittenSize of
//     every pane showing the file), for the exit that gives the files their old times back, and
//     closes the handle at once.
// On success pane p's window takes the byte and the pane is redrawn from it; a pane showing the
// same file (same device and inode) has its window read again, so both show the new byte. It
// gives true. Every refusal or failure gives false with nothing written and IoResult 0; the
// windows are untouched except after a changed byte (above) and after a failed close following
// the write: the byte may then be on disk, so the windows of the file are read again to show
// what it holds. Showing "Disk I/O error" is the caller's, whose box decides the order of the
// screen steps. MouseBusy is set meanwhile.
#pragma once

#include <cstdint>

#include "view/geometry.h"

struct ProgramState;

bool PatchPaneByte(ProgramState& state, PaneId p, int64_t position, uint8_t expected,
                   uint8_t value);
