// zrv on Windows: compare two files side by side in a console window.
#include <memory>
#include <string_view>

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
    // The report mode needs no console (nor the console host); it is told by its first word.
    if (state->args.size() > 1 && state->args[1] == kReportModeWord) {
        return RunReportMode(*state, SystemReportConsole());
    }
    state->host = MakeConsoleHost();
    RunProgram(*state);
}
