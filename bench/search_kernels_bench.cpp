// Speed of the search engine: the scanning kernels on 1 MiB spans in the cache, at every level
// the processor runs, whole runs of "+", "-" and a pattern search over two 64 MiB files in the
// page cache, and the block scanner alone comparing those files whole. Whole-process figures
// against cmp, cat and grep: bench/compare_peers.sh.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/block_scanner.h"
#include "commands/search_engine.h"
#include "commands/search_kernels.h"
#include "frame/headless_driver.h"
#include "host/key_codes.h"
#include "program_state.h"

namespace {

constexpr size_t kSpan = size_t{1} << 20;
constexpr int64_t kFileSize = int64_t{64} << 20;

std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i + 8 <= n; i += 8) {
        const uint64_t word = rng();
        for (size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    return bytes;
}

bool UseLevel(benchmark::State& bench, KernelLevel* level) {
    *level = static_cast<KernelLevel>(bench.range(0));
    if (KernelLevelSupported(*level)) return true;
    bench.SkipWithError("this processor does not run the level");
    return false;
}

void Levels(benchmark::internal::Benchmark* b) {
    b->ArgName("level");  // 0 portable, 1 SSE2, 2 AVX2
    for (int level = 0; level <= 2; ++level) b->Arg(level);
}

// Two equal spans: the kernel compares every byte and finds nothing.
void BM_FirstDifference(benchmark::State& bench) {
    KernelLevel level;
    if (!UseLevel(bench, &level)) return;
    const std::vector<uint8_t> a = RandomBytes(kSpan, 1);
    const std::vector<uint8_t> b = a;
    for (auto _ : bench)
        benchmark::DoNotOptimize(FirstDifference(a.data(), b.data(), kSpan, level));
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * 2 * kSpan));
}
BENCHMARK(BM_FirstDifference)->Apply(Levels);

void BM_LastDifference(benchmark::State& bench) {
    KernelLevel level;
    if (!UseLevel(bench, &level)) return;
    const std::vector<uint8_t> a = RandomBytes(kSpan, 1);
    const std::vector<uint8_t> b = a;
    for (auto _ : bench) benchmark::DoNotOptimize(LastDifference(a.data(), b.data(), kSpan, level));
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * 2 * kSpan));
}
BENCHMARK(BM_LastDifference)->Apply(Levels);

// Counting, as the difference map does: the same bytes whether few or all of them differ.
void BM_CountDifferences(benchmark::State& bench) {
    KernelLevel level;
    if (!UseLevel(bench, &level)) return;
    const std::vector<uint8_t> a = RandomBytes(kSpan, 1);
    const std::vector<uint8_t> b = RandomBytes(kSpan, 2);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(CountDifferences(a.data(), b.data(), kSpan, level));
    }
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * 2 * kSpan));
}
BENCHMARK(BM_CountDifferences)->Apply(Levels);

// A pattern that is not in the random span; range(1) is its length, range(2) 1 for caseless.
void BM_FirstMatch(benchmark::State& bench) {
    KernelLevel level;
    if (!UseLevel(bench, &level)) return;
    std::vector<uint8_t> data = RandomBytes(kSpan, 2);
    std::vector<uint8_t> pattern(static_cast<size_t>(bench.range(1)));
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>('A' + i % 26);
    pattern.back() = '!';
    for (uint8_t& b : data) {
        if (b == '!') b = '#';  // so the pattern is nowhere
    }
    const SearchPatternSpan span{pattern.data(), pattern.size(),
                                 bench.range(2) != 0 ? PatternCase::Caseless : PatternCase::Exact};
    for (auto _ : bench) benchmark::DoNotOptimize(FirstMatch(data.data(), kSpan, span, level));
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * kSpan));
}
BENCHMARK(BM_FirstMatch)
    ->ArgNames({"level", "length", "caseless"})
    ->ArgsProduct({{0, 1, 2}, {4, 20}, {0, 1}});

// Two 64 MiB files, equal but for their first and their last byte, in a private folder.
struct FilePair {
    std::string folder;
    std::string first;
    std::string second;
    FilePair() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zrv-search-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        first = folder + "/first.bin";
        second = folder + "/second.bin";
        std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(kFileSize), 3);
        Write(first, bytes);
        bytes.front() ^= 1;
        bytes.back() ^= 1;
        Write(second, bytes);
    }
    ~FilePair() { std::filesystem::remove_all(folder); }
    static void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::abort();
        }
        ::close(fd);
    }
};

const FilePair& Files() {
    static const FilePair files;
    return files;
}

std::unique_ptr<HeadlessSession> StartOnFiles() {
    HeadlessConfig config;
    config.args = {"zrv", Files().first, Files().second};
    config.keep_screens = false;
    return StartHeadlessSession(std::move(config));
}

// "+" from the first byte to the last; every run compares the two whole files.
void BM_NextDifferenceRun(benchmark::State& bench) {
    auto session = StartOnFiles();
    for (auto _ : bench) {
        session->Press(key::CtrlHome);
        session->Press('+');
    }
    bench.SetBytesProcessed(bench.iterations() * 2 * kFileSize);
}
BENCHMARK(BM_NextDifferenceRun)->Unit(benchmark::kMillisecond);

// "-" from the last byte down to the first.
void BM_PreviousDifferenceRun(benchmark::State& bench) {
    auto session = StartOnFiles();
    for (auto _ : bench) {
        session->Press(key::CtrlEnd);
        session->Press('-');
    }
    bench.SetBytesProcessed(bench.iterations() * 2 * kFileSize);
}
BENCHMARK(BM_PreviousDifferenceRun)->Unit(benchmark::kMillisecond);

// A 20-byte search for the file's last 20 bytes from its start (range(0) 1: caseless, for a
// pattern without letters, so that both kinds find the same place).
void BM_PatternSearchRun(benchmark::State& bench) {
    auto session = StartOnFiles();
    const std::vector<uint8_t> bytes = RandomBytes(static_cast<size_t>(kFileSize), 3);
    SearchTarget& target = session->state().search;
    target.kind =
        bench.range(0) != 0 ? BytePredicate::CaselessPattern : BytePredicate::ExactPattern;
    target.PatternLength = 20;
    for (int i = 0; i < 20; ++i) {
        uint8_t b = bytes[bytes.size() - 20 + static_cast<size_t>(i)];
        if (bench.range(0) != 0 && b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
        target.SearchPattern[static_cast<size_t>(i)] = b;
    }
    target.TargetUnset = false;
    for (auto _ : bench) {
        session->Press(key::CtrlHome);
        target.SearchFromCursor = true;
        RunSearch(session->state());
    }
    bench.SetBytesProcessed(bench.iterations() * kFileSize);
}
BENCHMARK(BM_PatternSearchRun)->ArgName("caseless")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The block scanner alone over both panes' files, the way a whole-file comparison reads them:
// every difference of each block pair found with the kernel.
void BM_ScanEveryDifference(benchmark::State& bench) {
    auto session = StartOnFiles();
    ProgramState& state = session->state();
    BlockScanRequest request;
    for (PaneId p : {kUpperPane, kLowerPane}) {
        ScanSpan& span = p == kUpperPane ? request.a : request.b;
        span = ScanSpan{&state.view.file[p].file, 0, state.view.file[p].FileSize};
    }
    for (auto _ : bench) {
        int64_t differences = 0;
        ScanBlocks(state.files, request, [&differences](const BlockPair& pair) {
            const auto size = static_cast<size_t>(pair.count);
            for (size_t from = 0; from < size;) {
                const size_t i = FirstDifference(pair.a + from, pair.b + from, size - from);
                if (i == kNotFound) break;
                ++differences;
                from += i + 1;
            }
            return ScanVerdict::GoOn;
        });
        if (differences != 2) bench.SkipWithError("the files do not differ in two bytes");
    }
    bench.SetBytesProcessed(bench.iterations() * 2 * kFileSize);
}
BENCHMARK(BM_ScanEveryDifference)->Unit(benchmark::kMillisecond);

}  // namespace
