// The single way out.
#include "frame/exit.h"

#include "frame/program_state.h"

void ExitProgram(ProgramState& state, int code) {
    RestoreScreen(state, 1);
    for (PaneId p : {kUpperPane, kLowerPane}) {
        DiskFile& file = state.view.file[p].file;
        if (file.is_open) CloseFile(state.files, file);
    }
    state.view.WindowBuffer.clear();
    state.view.WindowBuffer.shrink_to_fit();
    LineCursor(state);
    state.screen.text_attr = 0x07;
    HostEndProgram(state, code);
}
