// Laying the browsing screen out again for another number of rows (the terminal changed size).
//
// LayOutBrowsingScreen derives the geometry from the rows, makes a screen of that height, draws
// the frame and both panes anew and brings the colours and status fields up to date, as the
// main loop would after a key. Each pane keeps its TopOffset, clamped by LoadAndDrawPane for
// the new PageBytes. The active pane's cursor keeps its file offset when that lies on the new
// page; otherwise it goes to the same column of the new last line, or to the file's last byte
// when that lies past the end. The other pane's cursor follows the same rule with SyncMode off;
// with it on it takes the active cursor's screen place (its last byte when that lies past its
// file's end), so that the two stay side by side. Nothing is read but the windows the new pages
// need, nothing is written, no save slot is touched, and the text cursor's shape and the
// console's attribute stay as they were.
#pragma once

struct ProgramState;

void LayOutBrowsingScreen(ProgramState& state, int rows);

// The first step of every layout: the geometry for the rows, a new screen of that height with
// the text cursor's shape kept, the frame drawn and both thumbs' rows reset (the frame drew plain
// tracks). The panes are the caller's to draw.
void DrawFrameForRows(ProgramState& state, int rows);
