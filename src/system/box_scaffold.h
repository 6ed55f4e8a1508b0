// Opening and closing a box: what every command with a box does on its way in and out, and the
// redraw of the screen with its boxes after the terminal changed size.
//
// OpenBox sets ModalState to the box, hides the mouse pointer, saves the screen in the box's
// slot (UnderBox unless told another) and, with BoxBar::Switch, shows the numbers-only key bar
// (after the save, so that closing gives back the bar that was there). CloseBox restores that
// slot, sets ModalState back to what it is told (Browsing unless told another) and the console's
// attribute to AttrTitle, shows the normal key bar (unless told to keep the restored one) and
// shows the mouse pointer again. LeaveBox does the same but keeps the screen as it stands, for a
// command whose move has redrawn what lay under its box. The message box, which can stand over
// another box, opens over slot UnderMessage and closes back to the ModalState it found.
//
// A box that stands over another box's run (the "Searching the file" box inside a search that a
// box or "+" started) keeps the ModalState and key bar it finds: OpenBox with the ModalState in
// force and BoxBar::Keep.
//
// OpenBox notes the box in state.boxes (system/shown_boxes.h) when it is given the box's place,
// its click function or both; CloseBox and LeaveBox drop it again.
//
// Clicks. A box that answers clicks itself passes its click function to OpenBox; while it is
// the top box the mouse asks that function (system/mouse.h), and the click tables answer only
// for a top box without one. A box under another box gets no click at all. RightClickConfirms
// is the click of a box whose only click is the right button's Enter.
//
// Resizing. A box that waits for keys is noted with its place. Every key loop answers key::Resize
// (system/keyboard.h) with RedrawForResize: it lays the browsing screen out for the terminal's rows
// (view/relayout.h), then puts each noted box that has a place back at its place for the new
// HalfRows, bottom first, with the cells it showed (its frame, its typed text, the field's look)
// and its shadow: it saves the screen under it again into its slot (so that closing gives back the
// new browsing screen, never the old slot) and shows the numbers-only key bar. The text cursor
// moves with the top box. It gives how many rows the top box moved, which a loop adds to the rows
// it keeps (a field's row); a loop that takes its rows from the geometry needs nothing more. Boxes
// whose look depends on the screen's size have no place: the help and the difference map close on a
// resize (CloseForResize), and the byte editor, whose cells follow its byte, puts them back itself.
// A new box plugs in the same way: OpenBox with its place (and its click function, when it takes
// clicks of its own), key::Resize answered in its loop. A run shows no box that waits for keys (the
// report drops its Compare box before it starts), so a size change during one waits until the run
// is over.
#pragma once

#include "program_state.h"

enum class BoxBar { Switch, Keep };

void OpenBox(ProgramState& state, Modal modal, BoxBar bar = BoxBar::Switch,
             BoxPlaceOf place = nullptr, BoxClickOf click = nullptr,
             SaveSlot under = SaveSlot::UnderBox);
void CloseBox(ProgramState& state, BoxBar bar = BoxBar::Switch, SaveSlot under = SaveSlot::UnderBox,
              Modal back_to = Modal::Browsing);
void LeaveBox(ProgramState& state, BoxBar bar = BoxBar::Switch, SaveSlot under = SaveSlot::UnderBox,
              Modal back_to = Modal::Browsing);

// Notes a box drawn over the screen held in `under`, and drops the top one again.
void NoteBoxShown(ProgramState& state, BoxPlaceOf place, SaveSlot under,
                  BoxClickOf click = nullptr);
void NoteBoxGone(ProgramState& state, SaveSlot under);

// The right button gives Enter, the left nothing.
KeyCode RightClickConfirms(ProgramState& state, int col, int row, bool right);

// Lays the screen out for the terminal's size with every noted box on it; gives the rows the
// top box moved by (0 with no box).
int RedrawForResize(ProgramState& state);
// For a box that closes on a size change: the screen laid out for the new size, then LeaveBox.
void CloseForResize(ProgramState& state);
