// The way into and out of every box.
#include "system/box_scaffold.h"

void OpenBox(ProgramState& state, Modal modal, BoxBar bar) {
    state.ModalState = modal;
    MouseHide(state);
    SaveScreen(state, SaveSlot::UnderBox);
    if (bar == BoxBar::Switch) ShowKeyBar(state, KeyBar::NumbersOnly);
}

void CloseBox(ProgramState& state, BoxBar bar) {
    RestoreScreen(state, SaveSlot::UnderBox);
    LeaveBox(state, bar);
}

void LeaveBox(ProgramState& state, BoxBar bar) {
    state.ModalState = Modal::Browsing;
    state.screen.text_attr = state.scheme.AttrTitle;
    if (bar == BoxBar::Switch) ShowKeyBar(state, KeyBar::Normal);
    MouseShow(state);
}
