// zrv: compare two files side by side on a terminal.
#include <memory>

#include "frame/command_line.h"
#include "frame/report_mode.h"
#include "frame/startup.h"
#include "host/process_start.h"
#include "host/report_console.h"
#include "host/terminal_host.h"
#include "program_state.h"

int main(int argc, char** argv) {
    PrepareProcess();
    // Lives until the program ends: through the host, which does not return, or back here from
    // the report mode, which gives it back.
    const auto state = std::make_unique<ProgramState>();
    state->args.assign(argv, argv + argc);
    // The report mode needs no terminal (nor the terminal host).
    if (ParseCommandLine(state->args).mode == RunMode::Report) {
        return RunReportMode(*state, SystemReportConsole());
    }
    state->host = MakeTerminalHost();
    RunProgram(*state);
}
