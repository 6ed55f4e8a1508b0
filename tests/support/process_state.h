// What an end-to-end test reads about a process and a terminal from outside, for job control:
// a process's state letter from /proc, and a terminal's modes as stty prints them.
#pragma once

#include <string>

// The state letter of /proc/PID/stat (R, S, T stopped, Z, ...); '?' once the process is gone.
char ProcessState(int pid);

// The first child of a process (from /proc/PID/task/PID/children); 0 if it has none.
int FirstChildPid(int pid);

// `stty -a -F TTY`: the terminal's modes, as words ("-icanon", "echo", ...) apart by blanks.
std::string TerminalModes(const std::string& tty);

// Whether the modes hold the word exactly ("icanon" is not found in "-icanon").
bool ModesHave(const std::string& modes, const std::string& word);
// The terminal's line discipline is the shell's (canonical input, echo) or the program's raw
// one (neither, and no signals from keys).
bool ShellModes(const std::string& tty);
bool RawModes(const std::string& tty);
