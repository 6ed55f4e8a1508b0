// What the command line's report mode needs of the process, and nothing of the terminal: text
// on standard error, whether standard error is a terminal, a steady clock, and the erasing of
// the progress line when a terminating signal ends the process.
//
// The report mode never takes a terminal over and never changes a terminal mode; standard
// output carries the report alone. Tests fill the table with their own functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Puts the cursor back at the start of the progress line over blanks that cover the longest
// form of either progress line, "zrv: 100%" and "zrv: 99999999 MiB read".
inline constexpr std::string_view kProgressLineErase = "\r                      \r";

struct ReportConsole {
    std::function<bool()> error_is_terminal;
    std::function<bool()> output_is_terminal;  // standard output
    // Writes the bytes on standard error as they are (no line end added).
    std::function<void(std::string_view bytes)> write_error;
    // Milliseconds of a clock that only goes forward.
    std::function<int64_t()> milliseconds;
    // While on, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF
    // and SIGXCPU first write kProgressLineErase on standard error, then end the process as
    // they would have (a signal found ignored stays ignored; SIGPIPE keeps its default).
    std::function<void(bool on)> erase_progress_on_signal;
};

ReportConsole SystemReportConsole();
