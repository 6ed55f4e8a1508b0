// zrv: compare two files side by side on a terminal.
#include <memory>

#include "frame/command_line.h"
#include "frame/edits_mode.h"
#include "frame/pipe_progress.h"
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
    // The report and edits modes need no terminal (nor the terminal host).
    const RunMode mode = ParseCommandLine(state->args).mode;
    if (mode == RunMode::Report) return RunReportMode(*state, SystemReportConsole());
    if (mode == RunMode::Edits) return RunEditsMode(*state, SystemReportConsole());
    state->host = MakeTerminalHost();
    // Lives as long as the state: a FIFO or pipe tells how much of it is read while it is copied.
    const ReportConsole console = SystemReportConsole();
    PipeProgressLine copying{console};
    AttachPipeProgress(state->files, copying);
    RunProgram(*state);
}
