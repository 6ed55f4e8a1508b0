// Aligning two files: the walk along diagonals and the edits between them.
#include "commands/align_files.h"

#include <algorithm>

#include "commands/alignment_reader.h"
#include "commands/alignment_search.h"
#include "commands/search_kernels.h"

namespace {

// Bytes compared per step of the walk.
constexpr int64_t kWalkStep = int64_t{1} << 20;

// The state one alignment carries from step to step. Between steps the segments in `out` cover
// exactly the first i bytes of A and the first j bytes of B, so i and j may only move together
// with what is appended.
struct AlignRun {
    FileLayer& files;
    WindowedFile a;
    WindowedFile b;
    AlignmentSearch search;
    Alignment& out;
    const AlignProgress& progress;
    int64_t i = 0;
    int64_t j = 0;
};

// What a step tells its caller. From Reconnect, GoOn also covers "nothing meets again", so the
// caller must look at `found` as well.
enum class Step { GoOn, Done, TooMany, ReadFailed, Stopped };

// An empty `progress` converts to false, so an alignment without one is never stopped.
bool Stop(const AlignRun& run, int64_t passed) {
    return run.progress && run.progress(passed, run.a.size + run.b.size);
}

Step Appended(bool fits) { return fits ? Step::GoOn : Step::TooMany; }

// The last edit, from (i, j) to both ends, then the equal bytes both files end with.
Step FinalEdit(AlignRun& run) {
    // With 10 bytes left in A, 7 in B and 4 equal at the end, the edit takes 6 and 3 and the equal
    // segment 4. The shorter rest bounds the tail, so it can't reach back over bytes already
    // aligned.
    const int64_t rest_a = run.a.size - run.i;
    const int64_t rest_b = run.b.size - run.j;
    const int64_t tail = EqualRunBelow(run.files, *run.a.file, *run.b.file, run.a.size, run.b.size,
                                       std::min(rest_a, rest_b));
    if (tail < 0) return Step::ReadFailed;
    if (!AppendEdit(run.out, rest_a - tail, rest_b - tail) ||
        !AppendSegment(run.out, SegmentKind::Equal, tail)) {
        return Step::TooMany;
    }
    return Step::Done;
}

// Where the files meet again after the mismatch at (i, j).
Step Reconnect(AlignRun& run, Reconnection* found) {
    int64_t count_a = 0;
    int64_t count_b = 0;
    // Enough bytes for a full minimum run that begins at offset kNearReach - 1.
    const int64_t want = kNearReach + kMinimumEqualRun - 1;
    const uint8_t* a = BytesAt(run.files, run.a, run.i, want, &count_a);
    if (a == nullptr) return Step::ReadFailed;
    const uint8_t* b = BytesAt(run.files, run.b, run.j, want, &count_b);
    if (b == nullptr) return Step::ReadFailed;
    count_a = std::min(count_a, want);
    count_b = std::min(count_b, want);
    const Reconnection near = SearchNear(run.search, a, count_a, b, count_b, kNearReach);
    if (near.found) {
        *found = {true, run.i + near.a, run.j + near.b};
        return Step::GoOn;
    }
    // Both buffers reached the ends of their files, so the near search has seen all that is left
    // and anchors could add nothing; `found` stays unset.
    if (run.i + count_a == run.a.size && run.j + count_b == run.b.size) return Step::GoOn;
    const int64_t from = run.i + run.j;
    const int64_t total = run.a.size + run.b.size;
    // A distance counts in both files, hence twice: from i = j = 1000, distance 500 reports 3000,
    // capped at the total.
    const auto stop = [&run, from, total](int64_t distance) {
        return Stop(run, std::min(total, from + 2 * distance));
    };
    switch (SearchByAnchors(run.files, run.search, run.a, run.b, run.i, run.j, stop, found)) {
        case AnchorOutcome::Found:
        case AnchorOutcome::NothingMeets:
            return Step::GoOn;
        case AnchorOutcome::ReadFailed:
            return Step::ReadFailed;
        case AnchorOutcome::Stopped:
            return Step::Stopped;
    }
    return Step::GoOn;
}

// Bytes the walk asks for at a place: a step, but not beyond the data known to hold the place,
// so that a hole the other file may share is not read.
int64_t WalkWant(const WindowedFile& window, int64_t position) {
    // At position 4000 in data known to last until 5000, this asks for 1000 bytes. The result is
    // at least 1, since the position lies below data_until.
    const HoleProbe& probe = window.probe;
    if (position >= probe.data_from && position < probe.data_until) {
        return std::min(kWalkStep, probe.data_until - position);
    }
    return kWalkStep;
}

// One step of the walk: a shared hole, a block of equal bytes, or the equal bytes up to a
// mismatch and the edit after it.
Step WalkStep(AlignRun& run) {
    // Tested first, so an empty file goes straight to the final edit and `left` below is at least
    // 1.
    if (run.i == run.a.size || run.j == run.b.size) return FinalEdit(run);
    if (Stop(run, run.i + run.j)) return Step::Stopped;
    const int64_t left = std::min(run.a.size - run.i, run.b.size - run.j);
    // The smaller of the two holes counts: 8192 against 4096 skips 4096, and a place with data in
    // either file skips nothing.
    const int64_t hole = std::min(HoleAbove(run.files, run.a.probe, run.i, left),
                                  HoleAbove(run.files, run.b.probe, run.j, left));
    if (hole > 0) {
        run.i += hole;
        run.j += hole;
        return Appended(AppendSegment(run.out, SegmentKind::Equal, hole));
    }
    int64_t count_a = 0;
    int64_t count_b = 0;
    const int64_t want = std::min(WalkWant(run.a, run.i), WalkWant(run.b, run.j));
    const uint8_t* a = BytesAt(run.files, run.a, run.i, want, &count_a);
    if (a == nullptr) return Step::ReadFailed;
    const uint8_t* b = BytesAt(run.files, run.b, run.j, want, &count_b);
    if (b == nullptr) return Step::ReadFailed;
    const int64_t count = std::min({count_a, count_b, want});
    const size_t first = FirstDifference(a, b, static_cast<size_t>(count));
    const int64_t equal = first == kNotFound ? count : static_cast<int64_t>(first);
    run.i += equal;
    run.j += equal;
    if (!AppendSegment(run.out, SegmentKind::Equal, equal)) return Step::TooMany;
    if (first == kNotFound) return Step::GoOn;

    Reconnection next;
    const Step searched = Reconnect(run, &next);
    if (searched != Step::GoOn) return searched;
    // Equal bytes at the ends may still exist here, in a run too short for the search to accept;
    // FinalEdit picks them up.
    if (!next.found) return FinalEdit(run);
    // One side may be 0: from (100, 100) to (100, 108) the edit has no bytes of A and 8 of B.
    if (!AppendEdit(run.out, next.a - run.i, next.b - run.j)) return Step::TooMany;
    run.i = next.a;
    run.j = next.b;
    return Step::GoOn;
}

}  // namespace

AlignResult AlignFiles(FileLayer& files, DiskFile& a, int64_t size_a, DiskFile& b, int64_t size_b,
                       Alignment& out, const AlignProgress& progress) {
    // Saved before `out` is reset, because the caller passes the limit in through it.
    const int64_t limit = out.record_limit;
    out = Alignment{};
    out.record_limit = limit;
    out.size_a = size_a;
    out.size_b = size_b;
    AlignRun run{files, OpenWindow(a, size_a), OpenWindow(b, size_b), {}, out, progress};
    AlignResult result;
    for (;;) {
        switch (WalkStep(run)) {
            case Step::GoOn:
                continue;
            case Step::Done:
                return result;
            case Step::TooMany:
                out = Alignment{};
                result.outcome = AlignOutcome::TooManyDifferences;
                return result;
            case Step::ReadFailed:
                out = Alignment{};
                result.outcome = AlignOutcome::ReadFailed;
                result.io_code = FetchIoResult(files);
                return result;
            case Step::Stopped:
                out = Alignment{};
                result.outcome = AlignOutcome::Stopped;
                return result;
        }
    }
}
