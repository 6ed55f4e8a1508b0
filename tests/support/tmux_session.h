// A private tmux server running one command in one pane, for end-to-end tests.
//
// The server has its own socket (-S, in a private folder) and a generated configuration
// (tmux-256color, no status line, panes kept after their command exits, escape-time 10 ms), so it
// never meets the user's tmux. The destructor kills the server and removes its socket and
// configuration. Every read of the screen is a snapshot; the program redraws on its own time, so
// tests poll with WaitUntil.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// One cell of a captured pane: its character (UTF-8) and its colours as ANSI numbers 0-15, or
// -1 for the terminal's default.
struct CapturedCell {
    std::string ch = " ";
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
};

using CapturedRow = std::vector<CapturedCell>;

// Parses `capture-pane -p -e -N` output; the colour and style state carries from line to line.
std::vector<CapturedRow> ParseCapture(const std::string& capture);
// The characters of a captured row as one UTF-8 string.
std::string CapturedText(const CapturedRow& row);

// Quotes a word for the shell (single quotes).
std::string ShellQuote(const std::string& word);
// The pane's command that runs zrv on the two files, then prints "zrv exit N" and keeps the pane
// (and its screen) until the session ends: tmux gives a dead pane's status only now and then,
// so the shell reports it.
std::string ZrvThenReportExit(const std::string& first, const std::string& second);

class TmuxSession {
  public:
    // Starts `shell_command` (run by /bin/sh) in a pane of cols x rows with LANG=C.UTF-8.
    TmuxSession(int cols, int rows, const std::string& shell_command);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }

    // Key names as tmux knows them (F10, Up, C-Left, ...).
    void SendKeys(const std::vector<std::string>& keys);
    void SendText(const std::string& text);
    // Bytes as the terminal would send them (a mouse report), in hexadecimal ("1b", "5b", ...).
    void SendBytes(const std::vector<std::string>& hex);
    // Gives the window another size; the program in it gets SIGWINCH.
    void Resize(int cols, int rows);

    // capture-pane -p -e -N: the visible rows, or with the lines scrolled off above them too.
    std::string Capture(bool with_history = false);
    std::vector<CapturedRow> CaptureRows() { return ParseCapture(Capture()); }
    // display -p with a format, without the trailing newline.
    std::string Display(const std::string& format);

    bool AlternateScreenOn() { return Display("#{alternate_on}") == "1"; }
    bool CursorVisible() { return Display("#{cursor_flag}") == "1"; }
    int PanePid();
    // The pane's terminal device (/dev/pts/N).
    std::string PaneTty() { return Display("#{pane_tty}"); }
    // The first child of the pane's command (the program a pane's shell is running); 0 if none.
    int PaneChildPid();

    // Polls `condition` every 20 ms until it holds or `timeout` passes; gives the last result.
    static bool WaitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));

  private:
    std::string Run(const std::vector<std::string>& args, int* status = nullptr);

    std::string directory_;
    std::string socket_;
    std::string config_;
    bool started_ = false;
};
