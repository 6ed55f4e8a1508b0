// Processor time per key while browsing: the command, the difference marking and the status
// update of one main-loop pass, on two 1 GiB files (sparse, with data at the pages visited), in
// the positional view and in the aligned view (its alignment made once, before the timing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/headless_driver.h"
#include "host/key_codes.h"
#include "program_state.h"

namespace {

constexpr int64_t kGiB = int64_t{1} << 30;

// Two 1 GiB files that differ every 37 bytes in their first and last MiB.
struct BigPair {
    std::string folder;
    std::string first, second;
    BigPair() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zrv-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        first = folder + "/first.bin";
        second = folder + "/second.bin";
        for (const std::string* name : {&first, &second}) {
            const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::ftruncate(fd, kGiB) != 0) std::abort();
            std::string block(1 << 20, '\0');
            for (size_t i = 0; i < block.size(); ++i) {
                block[i] = static_cast<char>((i * 7) ^ (name == &second && i % 37 == 0 ? 0xFF : 0));
            }
            if (::pwrite(fd, block.data(), block.size(), 0) < 0) std::abort();
            if (::pwrite(fd, block.data(), block.size(), kGiB - (1 << 20)) < 0) std::abort();
            ::close(fd);
        }
    }
    ~BigPair() { std::filesystem::remove_all(folder); }
};

// Made once, on first use, for all benchmarks of the run.
const BigPair& Files() {
    static const BigPair files;
    return files;
}

std::unique_ptr<HeadlessSession> StartOn(const BigPair& files) {
    HeadlessConfig config;
    config.args = {"zrv", files.first, files.second};
    config.keep_screens = false;
    return StartHeadlessSession(std::move(config));
}

enum class View { Positional, Aligned };

void PressRepeatedly(benchmark::State& bench, std::initializer_list<KeyCode> cycle,
                     View view = View::Positional) {
    auto session = StartOn(Files());
    if (view == View::Aligned) {
        session->Press(key::ShiftF6);
        if (!session->state().aligned.on) bench.SkipWithError("the view is not aligned");
    }
    for (auto _ : bench) {
        for (KeyCode code : cycle) {
            if (!session->Press(code)) bench.SkipWithError("the program ended");
        }
    }
    bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(cycle.size()));
}

// Down within the page and at its edge (the view scrolls a line), back with Up.
void BM_KeyDown(benchmark::State& bench) {
    PressRepeatedly(bench, {key::Down, key::Down, key::Down, key::Up, key::Up, key::Up});
}
// PgDn inside the window: no read.
void BM_KeyPgDnInsideWindow(benchmark::State& bench) {
    PressRepeatedly(bench, {key::PgDn, key::PgDn, key::PgUp, key::PgUp});
}
// Ctrl-End and Ctrl-Home on 1 GiB files: every key re-reads both 32,001-byte windows.
void BM_KeyJumpReReadingBothWindows(benchmark::State& bench) {
    PressRepeatedly(bench, {key::CtrlEnd, key::CtrlHome});
}

// PgDn where the page has just left both windows, so each key re-reads both of them.
void BM_KeyPgDnReReadingBothWindows(benchmark::State& bench) {
    auto session = StartOn(Files());
    ProgramState& state = session->state();
    for (auto _ : bench) {
        for (PaneId p : {kUpperPane, kLowerPane}) {
            state.view.pane[p].WindowBase = state.view.pane[p].TopOffset + kWindowSize;
        }
        if (!session->Press(key::PgDn)) bench.SkipWithError("the program ended");
    }
    bench.SetItemsProcessed(bench.iterations());
}

// The same keys in the aligned view: both panes drawn from the alignment's columns.
void BM_AlignedKeyDown(benchmark::State& bench) {
    PressRepeatedly(bench, {key::Down, key::Down, key::Down, key::Up, key::Up, key::Up},
                    View::Aligned);
}
void BM_AlignedKeyPgDn(benchmark::State& bench) {
    PressRepeatedly(bench, {key::PgDn, key::PgDn, key::PgUp, key::PgUp}, View::Aligned);
}
void BM_AlignedKeyJumpReReadingBothWindows(benchmark::State& bench) {
    PressRepeatedly(bench, {key::CtrlEnd, key::CtrlHome}, View::Aligned);
}
// "+" over the edits of the first MiB (one every 37 columns), back with "-".
void BM_AlignedKeyPlusMinus(benchmark::State& bench) {
    PressRepeatedly(bench, {key::Plus, key::Plus, key::Minus, key::Minus}, View::Aligned);
}

BENCHMARK(BM_KeyDown);
BENCHMARK(BM_AlignedKeyDown);
BENCHMARK(BM_AlignedKeyPgDn);
BENCHMARK(BM_AlignedKeyJumpReReadingBothWindows);
BENCHMARK(BM_AlignedKeyPlusMinus);
BENCHMARK(BM_KeyPgDnReReadingBothWindows);
BENCHMARK(BM_KeyPgDnInsideWindow);
BENCHMARK(BM_KeyJumpReReadingBothWindows);

}  // namespace
