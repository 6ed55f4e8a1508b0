/*
 * Reads process facts from /proc and terminal modes from a forked stty. ShellModes and RawModes
 * each take one snapshot through TerminalModes and test words of it with ModesHave, which relies
 * on the blanks TerminalModes puts around every word.
 */
#include "support/process_state.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

char ProcessState(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return '?';
    // "PID (NAME) STATE ...": the name may hold blanks and brackets; the state follows the last.
    const size_t close = text.rfind(')');
    // In "42 (sh) S 1" the last bracket is at 6 and the state at 8; a line that ends sooner gives
    // '?'.
    if (close == std::string::npos || close + 2 >= text.size()) return '?';
    return text[close + 2];
}

int FirstChildPid(int pid) {
    const std::string id = std::to_string(pid);
    std::ifstream children("/proc/" + id + "/task/" + id + "/children");
    // Stays 0 when the file cannot be opened or is empty.
    int child = 0;
    children >> child;
    return child;
}

std::string TerminalModes(const std::string& tty) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("stty", "stty", "-a", "-F", tty.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held a write end, the read loop below would never see the end of the
    // output.
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A mode printed as "echo;" or at a line's end would otherwise fail the match on blanks.
    for (char& c : text) {
        if (c == '\n' || c == ';') c = ' ';
    }
    return " " + text + " ";
}

bool ModesHave(const std::string& modes, const std::string& word) {
    return modes.find(" " + word + " ") != std::string::npos;
}

bool ShellModes(const std::string& tty) {
    const std::string modes = TerminalModes(tty);
    return ModesHave(modes, "icanon") && ModesHave(modes, "echo") && ModesHave(modes, "isig");
}

bool RawModes(const std::string& tty) {
    const std::string modes = TerminalModes(tty);
    return ModesHave(modes, "-icanon") && ModesHave(modes, "-echo") && ModesHave(modes, "-isig");
}
