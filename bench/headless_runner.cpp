// zrv_headless: runs the program without a terminal on two files with keys from the command
// line, and prints how long the run took and where the cursors ended.
//
//   zrv_headless [--rows N] [--screen] [--times] FILE1 FILE2 -- WORD...
//
// The words are a key script (src/host/key_script.h): keys ("+", "F7", "C-End", "#N", "=TEXT",
// "KEY*N", "!Esc" typed ahead), mouse reports, "resize ROWS", "wait CS" and "@NAME"
// checkpoints. When the script runs out the run ends with exit code 90. A word the language
// does not know prints the usage and ends with 2.
//
// The output is one line: wall and CPU seconds of the whole run, the exit code, the offsets
// under the two cursors, the steps used and the process's peak resident size. --times adds a
// line per checkpoint, "@NAME at_s=T since_s=D": the seconds from the start of the run to the
// moment the program waited there, and from the checkpoint before (so "@a F6 @b" times one
// F6 with the refresh after it). --screen also
// prints the screen at every checkpoint (after a line "@NAME") and the final screen (bytes
// outside printable ASCII as "."); the quitting keys give back the screen as it was before the
// program, so leave them out, or put a checkpoint before them, to see the program's own.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frame/headless_driver.h"
#include "host/key_script.h"
#include "view/file_window.h"

namespace {

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "zrv_headless: %s\n", why.c_str());
    std::fprintf(stderr,
                 "usage: zrv_headless [--rows N] [--screen] [--times] FILE1 FILE2 -- WORD...\n");
    const std::string words(KeyScriptSummary());
    std::fprintf(stderr, "  WORD: %s\n", words.c_str());
    std::exit(2);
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
    bool show_times = false;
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
        } else if (arg == "--times") {
            show_times = true;
        } else {
            names.emplace_back(arg);
        }
    }
    if (names.size() != 2) Usage("two file names are needed");
    const std::vector<std::string_view> words(argv + i, argv + argc);
    KeyScript script = ParseKeyWords(words);
    if (!script.ok()) Usage(script.error);
    config.keys = std::move(script.steps);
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
    if (show_times) {
        auto previous = wall_before;
        for (const HeadlessCheckpoint& reached : result.checkpoints) {
            const std::chrono::duration<double> at = reached.reached - wall_before;
            const std::chrono::duration<double> since = reached.reached - previous;
            std::printf("@%s at_s=%.6f since_s=%.6f\n", reached.name.c_str(), at.count(),
                        since.count());
            previous = reached.reached;
        }
    }
    if (!result.error_output.empty()) std::fprintf(stderr, "%s", result.error_output.c_str());
    if (show_screen) {
        for (const HeadlessCheckpoint& reached : result.checkpoints) {
            std::printf("@%s\n", reached.name.c_str());
            PrintScreen(reached.screen);
        }
        PrintScreen(result.final_screen());
    }
    return 0;
}
