// The search engine: pattern searches, their repetition and the steps between differences.
//
// RunSearch finds the nearest hit of state.search from the cursors and moves the panes there
// (TargetOffset, MovePaneTo), or shows a warning: "No target specified" (no target, or an empty
// pattern; nothing is opened), "Unable to open file" (a file cannot be opened by the name the
// pane was opened with, or that name now leads to another file than the one the pane shows),
// "Disk I/O error" (a read failed, or no memory for the blocks) or "Target not found"; panes
// stay in all four cases. The first run after the search box may match under the cursor; every
// later run starts one byte after it. A file that ends early under a run (it shrank) ends the
// run there as at its end. Only the bytes a pane shows count: a candidate that reaches the
// FileSize of the file it lies in (measured when the file was opened) is no hit, so the bytes a
// file grew by since then are never found and such a run ends with "Target not found".
//
// What is compared. A pattern search scans the active pane's file from its cursor. A
// difference step compares, at equal distances d from the two cursors, the byte of the
// non-active pane's file (pane A, whose offsets the hit counts in) with the byte of the active
// pane's file; forward d = 1, 2, ... up to the end of the shorter remainder, backward
// d = -1, -2, ... down to the start of the file whose cursor is nearer its start. A hit moves
// both panes by d (a pattern hit moves only the active pane unless SyncMode is on).
//
// How. The run opens its own read-only handles on the panes' files (ReopenPaneFile) and
// scans them with the block scanner (block_scanner.h) and the vector kernels of
// search_kernels.h; between blocks it looks at the waiting keys: an Esc among them ends the run
// with the panes as they were and no message, every other key is dropped. While it runs the
// "Searching the file" box shows and MouseBusy is set; at its end the screen is restored, waiting
// keys and any half-read extended key are dropped, and ModalState is 0.
#pragma once

struct ProgramState;
struct SearchTarget;

void RunSearch(ProgramState& state);
// Makes the target the step to the next or previous difference, which Shift-F7 then repeats.
void AimAtDifferences(SearchTarget& target, bool backward);
// "+": the next difference; ModalState 7 with the numbers-only key bar while it runs.
void NextDifference(ProgramState& state);
// "-": the previous difference.
void PreviousDifference(ProgramState& state);
// Shift-F7: RunSearch with the current target, in the pane active now.
void SearchAgain(ProgramState& state);
// Draws the "Searching the file" box with the active pane's file name.
void ShowSearchingBox(ProgramState& state);
