// The help screen.
#include "system/help_screen.h"

#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"

void ShowHelp(ProgramState& state) {
    OpenBox(state, Modal::Help);
    DrawBox(state, HelpTemplate(), state.scheme.AttrTitle);
    MouseShow(state);
    while (!ClosesBox(ReadKeyCode(state))) {
    }
    CloseBox(state);
}
