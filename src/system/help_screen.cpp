// The help screen.
#include "system/help_screen.h"

#include "frame/program_state.h"
#include "system/dialog_boxes.h"

void ShowHelp(ProgramState& state) {
    state.ModalState = modal::Help;
    ShowKeyBar(state, KeyBar::NumbersOnly);
    MouseHide(state);
    SaveScreen(state, 2);
    DrawBox(state, HelpTemplate(), state.scheme.AttrTitle);
    MouseShow(state);
    while (!ClosesBox(ReadKeyCode(state))) {
    }
    RestoreScreen(state, 2);
    state.ModalState = modal::Browsing;
    ShowKeyBar(state, KeyBar::Normal);
}
