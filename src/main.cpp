// zrv: compare two files side by side on a terminal.
#include "program_state.h"
#include "frame/startup.h"
#include "host/terminal_host.h"

int main(int argc, char** argv) {
    // The record is large (screens and save slots); keep it off the stack.
    auto* state = new ProgramState;
    state->host = TerminalHostOps();
    state->args.assign(argv, argv + argc);
    RunProgram(*state);
}
