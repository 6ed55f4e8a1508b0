// zrv on Windows: compare two files side by side in a console window.
#include <memory>

#include "frame/command_line.h"
#include "frame/edits_mode.h"
#include "frame/report_mode.h"
#include "frame/startup.h"
#include "host/process_start.h"
#include "host/report_console.h"
#include "host/win_command_line.h"
#include "host/win_console_host.h"
#include "program_state.h"

// The words come from the command line as Windows keeps it, split by the program's own rules
// rather than the C runtime's, so argv is not read.
int wmain(int, wchar_t**) {
    PrepareProcess();
    // Lives until the program ends: through the host, which does not return, or back here from
    // the report mode, which gives it back.
    const auto state = std::make_unique<ProgramState>();
    state->args = ProcessCommandLineWords();
    // The report and edits modes need no console (nor the console host).
    const RunMode mode = ParseCommandLine(state->args).mode;
    if (mode == RunMode::Report) return RunReportMode(*state, SystemReportConsole());
    if (mode == RunMode::Edits) return RunEditsMode(*state, SystemReportConsole());
    state->host = MakeConsoleHost();
    RunProgram(*state);
}
