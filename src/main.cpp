// zrv: compare two files side by side on a terminal.
#include <string_view>

#include "program_state.h"
#include "frame/report_mode.h"
#include "frame/startup.h"
#include "host/report_console.h"
#include "host/terminal_host.h"

int main(int argc, char** argv) {
    auto* state = new ProgramState;  // lives until the program ends, which it does through the host
    state->host = MakeTerminalHost();
    state->args.assign(argv, argv + argc);
    // The report mode needs no terminal; it is told by its first word alone.
    if (argc > 1 && argv[1] == kReportModeWord) return RunReportMode(*state, SystemReportConsole());
    RunProgram(*state);
}
