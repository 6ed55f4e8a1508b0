// Opening and closing a box: what every command with a box does on its way in and out.
//
// OpenBox sets ModalState to the box, hides the mouse pointer, saves the screen in the box's
// slot (UnderBox) and, with BoxBar::Switch, shows the numbers-only key bar (after the save, so
// that closing gives back the bar that was there). CloseBox restores that slot, sets ModalState
// back to Browsing and the console's attribute to AttrTitle, shows the normal key bar (unless
// told to keep the restored one) and shows the mouse pointer again. LeaveBox does the same but
// keeps the screen as it stands, for a command whose move has redrawn what lay under its box.
//
// A box that stands over another box's run (the "Searching the file" box inside a search that a
// box or "+" started) keeps the ModalState and key bar it finds: OpenBox with the ModalState in
// force and BoxBar::Keep.
#pragma once

#include "program_state.h"

enum class BoxBar { Switch, Keep };

void OpenBox(ProgramState& state, Modal modal, BoxBar bar = BoxBar::Switch);
void CloseBox(ProgramState& state, BoxBar bar = BoxBar::Switch);
void LeaveBox(ProgramState& state, BoxBar bar = BoxBar::Switch);
