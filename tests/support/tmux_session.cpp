// A private tmux server for end-to-end tests.
#include "support/tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "support/process_state.h"

namespace {

// The style in force while a capture is parsed; each cell gets a copy of it.
struct ColourState {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
};

// Applies the parameters of one SGR sequence from left to right, so later ones win: "0;1;31"
// resets, sets bold and makes the foreground 1. An empty list is a plain reset.
void ApplySgr(const std::string& params, ColourState& colours) {
    if (params.empty()) {
        colours = ColourState{};
        return;
    }
    size_t start = 0;
    // The <= lets an empty last parameter count: "1;" gives 1 and then an empty string, which atoi
    // turns into 0, a reset.
    while (start <= params.size()) {
        size_t end = params.find(';', start);
        if (end == std::string::npos) end = params.size();
        const int n = std::atoi(params.substr(start, end - start).c_str());
        if (n == 0) colours = ColourState{};
        if (n == 1) colours.bold = true;
        if (n == 4) colours.underline = true;
        if (n == 7) colours.reverse = true;
        if (n == 22) colours.bold = false;
        if (n == 24) colours.underline = false;
        if (n == 27) colours.reverse = false;
        if (n >= 30 && n <= 37) colours.fg = n - 30;
        if (n == 39) colours.fg = -1;
        if (n >= 40 && n <= 47) colours.bg = n - 40;
        if (n == 49) colours.bg = -1;
        // The bright colours follow the eight normal ones: 97 gives 15.
        if (n >= 90 && n <= 97) colours.fg = n - 90 + 8;
        if (n >= 100 && n <= 107) colours.bg = n - 100 + 8;
        start = end + 1;
    }
}

// Length of a UTF-8 character from its first byte. A stray continuation byte counts as 1, so the
// parser moves on whatever it meets.
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// Walks the capture once: a newline opens a row, an SGR sequence changes the current style, other
// control sequences are skipped, and each remaining character becomes a cell in that style.
std::vector<CapturedRow> ParseCapture(const std::string& capture) {
    std::vector<CapturedRow> rows(1);
    ColourState colours;
    for (size_t i = 0; i < capture.size();) {
        const char c = capture[i];
        if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else if (c == '\033' && i + 1 < capture.size() && capture[i + 1] == '[') {
            // The sequence runs to its final byte, 0x40 to 0x7E. If the capture ends first, i
            // lands past the end and the loop stops.
            size_t end = i + 2;
            while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
            if (end < capture.size() && capture[end] == 'm') {
                ApplySgr(capture.substr(i + 2, end - i - 2), colours);
            }
            i = end + 1;
        } else if (c == '\033') {
            i += 2;  // other escapes (character sets) carry no cell
        } else {
            const size_t n = Utf8Length(static_cast<unsigned char>(c));
            rows.back().push_back(CapturedCell{capture.substr(i, n), colours.fg, colours.bg,
                                               colours.bold, colours.underline, colours.reverse});
            i += n;
        }
    }
    // The newline after the last line has opened one row too many. Just that one goes; blank rows
    // before it stay, so row numbers still match the screen. An empty capture gives no rows.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

std::string CapturedText(const CapturedRow& row) {
    std::string text;
    for (const CapturedCell& cell : row) text += cell.ch;
    return text;
}

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // added and the quoting reopened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "'";
}

std::string ZrvThenReportExit(const std::string& first, const std::string& second) {
    // The semicolons run the echo whatever the exit code was. exec puts sleep in the shell's
    // place, so no child is left under the pane's process once zrv has ended.
    return ShellQuote(ZRV_BINARY) + " " + ShellQuote(first) + " " + ShellQuote(second) +
           "; echo \"zrv exit $?\"; exec sleep 600";
}

TmuxSession::TmuxSession(int cols, int rows, const std::string& shell_command) {
    char name[] = "/tmp/zrv-tmux-XXXXXX";
    // mkdtemp fills in the X's in place, hence the writable array. On failure directory_ stays
    // empty, which tells the destructor that there is nothing to undo.
    if (mkdtemp(name) == nullptr) return;
    directory_ = name;
    socket_ = directory_ + "/socket";
    config_ = directory_ + "/tmux.conf";
    {
        // The inner block closes the stream, so the settings are on disk before tmux reads them.
        std::ofstream config(config_);
        config << "set -g default-terminal tmux-256color\n"
               << "set -g default-shell /bin/sh\n"
               << "set -g status off\n"
               << "set -g remain-on-exit on\n"
               << "set -sg escape-time 10\n";
    }
    // Remains -1 if Run cannot make its pipe, so started_ is then false. The session name given
    // here is the target of all later commands.
    int status = -1;
    Run({"new-session", "-d", "-s", "zrv", "-x", std::to_string(cols), "-y", std::to_string(rows),
         "-e", "LANG=C.UTF-8", shell_command},
        &status);
    started_ = status == 0;
}

TmuxSession::~TmuxSession() {
    if (directory_.empty()) return;
    // The server goes first, while its socket still exists to reach it by; rmdir comes last
    // because it needs an empty folder.
    Run({"kill-server"});
    std::remove(socket_.c_str());  // the server leaves its socket behind
    std::remove(config_.c_str());
    rmdir(directory_.c_str());
}

// Runs one tmux client against this session's socket and returns its standard output; its error
// output is dropped. status, when given, receives the exit code, or -1 if a signal ended the
// client.
std::string TmuxSession::Run(const std::vector<std::string>& args, int* status) {
    std::vector<std::string> words = {"tmux", "-S", socket_, "-f", config_};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};  // the server must not keep the write end
    const pid_t child = fork();
    if (child == 0) {
        unsetenv("TMUX");  // a test run inside tmux still gets a server of its own
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        // dup2 clears close-on-exec on the copy, so tmux keeps descriptor 1 while the pipe's
        // original ends close at the exec.
        dup2(out[1], STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        close(out[0]);
        execvp("tmux", argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, n);
    close(out[0]);
    int wait_status = 0;
    // Comes after the output is drained, since a client blocked on a full pipe would not exit. It
    // also reaps the child.
    waitpid(child, &wait_status, 0);
    if (status != nullptr) {
        *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    }
    return output;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "zrv"};
    args.insert(args.end(), keys.begin(), keys.end());
    Run(args);
}

// With -l the text is typed literally: "Enter" sends five letters, not the key.
void TmuxSession::SendText(const std::string& text) { Run({"send-keys", "-t", "zrv", "-l", text}); }

void TmuxSession::SendBytes(const std::vector<std::string>& hex) {
    std::vector<std::string> args = {"send-keys", "-t", "zrv", "-H"};
    args.insert(args.end(), hex.begin(), hex.end());
    Run(args);
}

void TmuxSession::Resize(int cols, int rows) {
    Run({"resize-window", "-t", "zrv", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string TmuxSession::Capture(bool with_history) {
    // -e keeps the colour sequences and -N the trailing blanks, so coloured blank cells survive
    // for ParseCapture; "-S -" starts at the oldest line of the history.
    if (with_history) return Run({"capture-pane", "-p", "-e", "-N", "-S", "-", "-t", "zrv"});
    return Run({"capture-pane", "-p", "-e", "-N", "-t", "zrv"});
}

std::string TmuxSession::Display(const std::string& format) {
    std::string text = Run({"display", "-p", "-t", "zrv", format});
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Gives 0 when tmux answers nothing, as atoi does for an empty string.
int TmuxSession::PanePid() { return std::atoi(Display("#{pane_pid}").c_str()); }

int TmuxSession::PaneChildPid() { return FirstChildPid(PanePid()); }

bool TmuxSession::WaitUntil(const std::function<bool()>& condition,
                            std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tested before the deadline is looked at, so the condition runs at least once even with a
        // zero timeout, and once more after the final sleep.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
