// The help screen.
#include "system/help_screen.h"

#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"

void ShowHelp(ProgramState& state) {
    OpenBox(state, Modal::Help);
    DrawBox(state, HelpTemplate(), state.scheme.AttrTitle);
    MouseShow(state);
    for (;;) {
        const KeyCode code = ReadKeyCode(state);
        if (code == key::Resize) {
            // The help closes: the browsing screen is drawn for the new size instead.
            CloseForResize(state);
            return;
        }
        if (ClosesBox(code)) break;
    }
    CloseBox(state);
}
