// zrv_headless: runs the program without a terminal on two files with keys from the command
// line, and prints how long the run took and where the cursors ended.
//
//   zrv_headless [--rows N] [--screen] FILE1 FILE2 -- KEY...
//
// A KEY is one character ("+", "-", "a"), a key name (F1-F10, S-F1-S-F10, Tab, BTab, Enter, Esc,
// Space, BSpace, Home, End, PgUp, PgDn, Up, Down, Left, Right, Ins, Del, C-Left, C-Right, C-Up,
// C-Down, C-Home, C-End, C-PgUp, C-PgDn), "#N" for the key code N, or "=TEXT" for the
// characters of TEXT one by one. "KEY*N" repeats a key N times; a leading "!" marks it typed
// ahead (seen by the program's polls at once, as an Esc pressed during a search). When the keys
// run out the run ends with exit code 90.
//
// The output is one line: wall and CPU seconds of the whole run, the exit code, the offsets
// under the two cursors, the keys used and the process's peak resident size. --screen also
// prints the final screen (bytes outside printable ASCII as "."); the quitting keys give back
// the screen as it was before the program, so leave them out to see the program's own.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frame/headless_driver.h"
#include "host/key_codes.h"
#include "view/file_window.h"

namespace {

struct KeyName {
    std::string_view name;
    KeyCode code;
};

constexpr KeyName kKeyNames[] = {
    {"F1", key::F1},
    {"F2", key::F2},
    {"F3", key::F3},
    {"F4", key::F4},
    {"F5", key::F5},
    {"F6", key::F6},
    {"F7", key::F7},
    {"F8", key::F8},
    {"F9", key::F9},
    {"F10", key::F10},
    {"S-F1", 340},
    {"S-F2", 341},
    {"S-F3", 342},
    {"S-F4", key::ShiftF4},
    {"S-F5", 344},
    {"S-F6", 345},
    {"S-F7", key::ShiftF7},
    {"S-F8", 347},
    {"S-F9", 348},
    {"S-F10", key::ShiftF10},
    {"Tab", key::Tab},
    {"BTab", key::ShiftTab},
    {"Enter", key::Enter},
    {"Esc", key::Esc},
    {"Space", key::Space},
    {"BSpace", key::Backspace},
    {"Home", key::Home},
    {"End", key::End},
    {"PgUp", key::PgUp},
    {"PgDn", key::PgDn},
    {"Up", key::Up},
    {"Down", key::Down},
    {"Left", key::Left},
    {"Right", key::Right},
    {"Ins", key::Ins},
    {"Del", key::Del},
    {"C-Left", key::CtrlLeft},
    {"C-Right", key::CtrlRight},
    {"C-Up", key::CtrlUp},
    {"C-Down", key::CtrlDown},
    {"C-Home", key::CtrlHome},
    {"C-End", key::CtrlEnd},
    {"C-PgUp", key::CtrlPgUp},
    {"C-PgDn", key::CtrlPgDn},
};

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "zrv_headless: %s\n", why.c_str());
    std::fprintf(stderr, "usage: zrv_headless [--rows N] [--screen] FILE1 FILE2 -- KEY...\n");
    std::exit(2);
}

// Appends the keys one command-line word stands for.
void AddKeys(std::string_view word, std::vector<HeadlessKey>& keys) {
    bool typed_ahead = false;
    if (word.size() > 1 && word.front() == '!') {
        typed_ahead = true;
        word.remove_prefix(1);
    }
    int times = 1;
    const size_t star = word.rfind('*');
    if (word.size() > 1 && star != std::string_view::npos && star > 0 && star + 1 < word.size()) {
        times = std::atoi(std::string(word.substr(star + 1)).c_str());
        word = word.substr(0, star);
    }
    std::vector<KeyCode> codes;
    if (word.size() > 1 && word.front() == '=') {
        for (char c : word.substr(1)) codes.push_back(static_cast<uint8_t>(c));
    } else if (word.size() > 1 && word.front() == '#') {
        codes.push_back(static_cast<KeyCode>(std::atoi(std::string(word.substr(1)).c_str())));
    } else if (word.size() == 1) {
        codes.push_back(static_cast<uint8_t>(word.front()));
    } else {
        for (const KeyName& k : kKeyNames) {
            if (k.name == word) codes.push_back(k.code);
        }
        if (codes.empty()) Usage("unknown key " + std::string(word));
    }
    for (int n = 0; n < times; ++n) {
        for (KeyCode code : codes) keys.push_back(HeadlessKey{code, typed_ahead});
    }
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void PrintScreen(const TextScreen& screen) {
    for (int row = 0; row < screen.rows; ++row) {
        std::string line = RowText(screen, row);
        for (char& c : line) {
            if (c < 0x20 || c > 0x7E) c = '.';
        }
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessConfig config;
    config.keep_screens = false;
    bool show_screen = false;
    std::vector<std::string> names;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--rows" && i + 1 < argc) {
            config.rows = std::atoi(argv[++i]);
        } else if (arg == "--screen") {
            show_screen = true;
        } else {
            names.emplace_back(arg);
        }
    }
    if (names.size() != 2) Usage("two file names are needed");
    for (; i < argc; ++i) AddKeys(argv[i], config.keys);
    config.args = {"zrv", names[0], names[1]};

    const double cpu_before = CpuSeconds();
    const auto wall_before = std::chrono::steady_clock::now();
    const HeadlessResult result = RunHeadless(std::move(config));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_before;
    const double cpu = CpuSeconds() - cpu_before;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "wall_s=%.4f cpu_s=%.4f exit=%d upper=%lld lower=%lld keys_used=%zu "
        "maxrss_kb=%ld\n",
        wall.count(), cpu, result.exit_code,
        static_cast<long long>(OffsetUnderCursor(*result.state, kUpperPane)),
        static_cast<long long>(OffsetUnderCursor(*result.state, kLowerPane)), result.keys_used,
        usage.ru_maxrss);
    if (!result.error_output.empty()) std::fprintf(stderr, "%s", result.error_output.c_str());
    if (show_screen) PrintScreen(result.final_screen());
    return 0;
}
