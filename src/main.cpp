// zrv: compare two files side by side on a terminal.
#include "program_state.h"
#include "frame/startup.h"
#include "host/terminal_host.h"

int main(int argc, char** argv) {
    auto* state = new ProgramState;  // lives until the program ends, which it does through the host
    state->host = MakeTerminalHost();
    state->args.assign(argv, argv + argc);
    RunProgram(*state);
}
