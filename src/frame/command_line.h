// The command line: which way the program runs, and the names it was given.
//
// ParseCommandLine reads the words the shell passed (program name first) and only reads them.
// Only the first word after the program's name can be an option, and only the words of the
// option table are options: "--help" and "--version" choose their mode (the words after them
// are not looked at), "--report" the report mode, "--edits" the edits mode, "--read-only"
// browses with no shown file ever opened for writing (names, or "--" and names, follow it), and
// "--" ends the options, so that every later word is a name. Every other word, one that begins
// with "-" included, is a name. The first two names are the two files; further words are
// ignored; a missing name stays "" (start-up then prints the usage lines). An option that takes
// words of its own (a target, say) names how many in the table; they come before the names, and
// a "--" may follow them. An option whose words are exact in the table (--report: OUT, FILE1,
// FILE2; --edits: FILE1, FILE2) takes exactly those, none empty, and no "--" among them is
// special; `complete` is false when a word is missing, empty or one too many.
//
// RunCommandLineMode returns at once for Browse, and for Report and Edits, which main runs
// through report_mode.h and edits_mode.h without a terminal host. Any other mode it runs to its
// end: --help writes the usage lines and a key summary on standard output, --version the version
// line, and the program ends with 0, or with 1 and a line on standard error when standard output
// cannot be written. Neither touches a file or the terminal.
#pragma once

#include <string>
#include <vector>

struct ProgramState;

enum class RunMode { Browse, Help, Version, Report, Edits };

struct CommandLine {
    RunMode mode = RunMode::Browse;
    std::vector<std::string> operands;  // the option's own words, when it takes any
    std::string first;                  // the name of the file for the upper pane, or ""
    std::string second;                 // the name of the file for the lower pane, or ""
    bool read_only = false;             // --read-only: F4, Shift-F4 and Shift-F10 write nothing
    bool complete = true;               // an exact option got all its words, and no more
};

CommandLine ParseCommandLine(const std::vector<std::string>& words);

void RunCommandLineMode(ProgramState& state, const CommandLine& line);
