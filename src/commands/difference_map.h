// The difference map (F8): where the two files differ, over their whole length, in one box.
//
// DifferenceMapCommand opens the box (ModalState DifferenceMap, the screen saved, the
// numbers-only key bar). The pairing is the panes' present alignment: d = TopOffset[lower] -
// TopOffset[upper] (layout and counting: difference_map_count.h; drawing:
// difference_map_view.h). A map kept from an earlier F8 for the same d and the same files is
// shown at once, and one that an Esc left incomplete is counted on from where it stopped;
// otherwise the map is counted anew. While it is counted the "Searching the file" box shows,
// MouseBusy is set and the waiting keys are looked at after every block: an Esc stops the
// counting and the map shows as far as it got; other keys are dropped. A failed read drops the
// map, closes the box and shows "Disk I/O error".
//
// In the map: the cursor starts on the cell of the active cursor's offset. Left and Right move
// it one cell, Up and Down one row, PgUp and PgDn eight rows (as far as the map goes), Home and
// End to the first and the last cell. Enter closes the map and moves the active pane, by
// MovePaneTo, to the cell's first difference (or its first position); the other pane's
// TopOffset becomes the active pane's new TopOffset plus the distance it had before, whatever
// SyncMode is, and its cursor takes the same screen place. Esc closes the map with the panes
// as they were. A size change closes the map too (it is laid out for the screen's rows) and
// lays the screen out for the new size. Every way out gives ModalState back to Browsing with the
// normal key bar.
//
// The kept map goes with DropDifferenceMap, which every write to a shown file and every load of
// another file must call; a change of d, of either file's size or modification time, or of the
// file under a pane is noticed by F8 itself.
#pragma once

#include "host/key_codes.h"

struct ProgramState;

void DifferenceMapCommand(ProgramState& state);
// The command's two halves: OpenDifferenceMap opens the box, counts what the map lacks and draws
// it (false when a read failed: the box is closed again and the warning was shown);
// DifferenceMapKeys then reads the map's keys until Enter or Esc closes it.
bool OpenDifferenceMap(ProgramState& state);
void DifferenceMapKeys(ProgramState& state);
// Forgets the kept map.
void DropDifferenceMap(ProgramState& state);
// A mouse click while the map is shown, at the screen cell (col, row): the right button stands
// for Enter, which is given back for the map to act on; a left click on a cell in use moves the
// map's cursor there and gives key::None. Outside the map (ModalState not DifferenceMap) it
// does nothing and gives key::None. The map's box opens with it as its click function
// (system/shown_boxes.h).
KeyCode DifferenceMapClick(ProgramState& state, int col, int row, bool right);
