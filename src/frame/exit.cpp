// The single way out.
#include "frame/exit.h"

#include "program_state.h"
#include "view/file_window.h"

void ExitProgram(ProgramState& state, int code) {
    RestoreScreen(state, SaveSlot::UserScreen);
    CloseShownFiles(state);
    state.view.WindowBuffer.clear();
    state.view.WindowBuffer.shrink_to_fit();
    LineCursor(state);
    state.screen.text_attr = 0x07;
    // Comes last because ExitProgram is [[noreturn]] and ends through this call: a step placed
    // after it would not run.
    HostEndProgram(state.host, code);
}
