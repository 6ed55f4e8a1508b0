// The search engine: one run from its target to the panes' new places or a message.
#include "commands/search_engine.h"

#include <algorithm>
#include <string>

#include "commands/block_scanner.h"
#include "commands/search_kernels.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/message_box.h"
#include "system/name_text.h"
#include "view/file_window.h"

namespace {

// The box's name is centred on columns 32 to 43.
constexpr int kNameCentreFirst = 32;
constexpr int kNameCentreWidth = 12;

// What one run holds; its handles are closed by EndSearch.
struct SearchRun {
    bool differences = false;  // a difference step: file B is read too
    bool backward = false;
    PaneId pane_a = kUpperPane;
    int64_t cursor_a = 0;  // OffsetUnderCursor of pane A and of the active pane, before the run
    int64_t cursor_b = 0;
    DiskFile file_a;
    DiskFile file_b;
    SearchPatternSpan pattern;
    int64_t pattern_length = 1;  // bytes one candidate spans
    int64_t hit_distance = 0;    // from cursor_a (and cursor_b) to the hit
};

void EndSearch(ProgramState& state, SearchRun& run) {
    if (run.file_a.is_open) CloseFile(state.files, run.file_a);
    if (run.file_b.is_open) CloseFile(state.files, run.file_b);
    // A failed close of a read-only handle loses nothing; its code must not outlive the run.
    FetchIoResult(state.files);
    CloseBox(state, BoxBar::Keep);
    state.MouseBusy = false;
    DropWaitingKeys(state);
}

// The index of the nearest candidate in a block pair, or kNotFound.
size_t ScanPair(const SearchRun& run, const BlockPair& pair) {
    const auto size = static_cast<size_t>(pair.count);
    if (run.differences) {
        return run.backward ? LastDifference(pair.a, pair.b, size)
                            : FirstDifference(pair.a, pair.b, size);
    }
    if (pair.count < run.pattern_length) return kNotFound;
    return run.backward ? LastMatch(pair.a, size, run.pattern)
                        : FirstMatch(pair.a, size, run.pattern);
}

// Forward: candidates at distances start, start + 1, ... while the whole candidate lies within
// the file as the pane shows it (both files for a difference): bytes at or beyond a pane's
// FileSize, which a file that grew since it was measured has, are never read, so they give no
// hit that the pane could not show. Backward: candidates lying wholly below the cursors,
// nearest first, down to the start of the file whose cursor is nearer its start. Blocks overlap
// by one candidate less one byte, so a pattern across two blocks is found.
ScanOutcome ScanForHit(ProgramState& state, SearchRun& run, int64_t start) {
    const PaneId pane_b = OtherPane(run.pane_a);
    BlockScanRequest request;
    request.direction = run.backward ? ScanDirection::Backward : ScanDirection::Forward;
    request.overlap = run.pattern_length - 1;
    // Zeros against zeros never differ, and only a pattern of zero bytes lies among zeros alone:
    // ranges that are holes in every file scanned can be left out.
    request.zeros_hold_nothing =
        run.differences || std::any_of(run.pattern.bytes, run.pattern.bytes + run.pattern.length,
                                       [](uint8_t byte) { return byte != 0; });
    request.a = run.backward ? ScanSpan{&run.file_a, 0, run.cursor_a}
                             : ScanSpan{&run.file_a, run.cursor_a + start,
                                        state.view.file[run.pane_a].FileSize};
    if (run.differences) {
        request.b = run.backward ? ScanSpan{&run.file_b, 0, run.cursor_b}
                                 : ScanSpan{&run.file_b, run.cursor_b + start,
                                            state.view.file[pane_b].FileSize};
    }
    return ScanBlocks(
        state.files, request,
        [&run](const BlockPair& pair) {
            const size_t hit = ScanPair(run, pair);
            if (hit == kNotFound) return ScanVerdict::GoOn;
            run.hit_distance = pair.offset_a + static_cast<int64_t>(hit) - run.cursor_a;
            return ScanVerdict::Stop;
        },
        [&state] { return EscTyped(state); });
}

// Moves the panes onto the hit: the other pane first (a difference step, or SyncMode on), then
// pane A; both by the same distance from where their cursors stood before the run.
void MoveToHit(ProgramState& state, const SearchRun& run) {
    state.search.LastHit = run.cursor_a + run.hit_distance;
    const PaneId other = OtherPane(run.pane_a);
    const int64_t other_cursor = OffsetUnderCursor(state, other);
    state.view.pane[run.pane_a].TargetOffset = state.search.LastHit;
    if (state.SyncMode || run.differences) {
        state.view.pane[other].TargetOffset = other_cursor + run.hit_distance;
        MovePaneTo(state, other);
    }
    MovePaneTo(state, run.pane_a);
}

void StepToDifference(ProgramState& state, bool backward) {
    OpenBox(state, Modal::Search);
    AimAtDifferences(state.search, backward);
    RunSearch(state);
    LeaveBox(state);
}

}  // namespace

void RunSearch(ProgramState& state) {
    SearchTarget& target = state.search;
    const int64_t start = target.SearchFromCursor ? 0 : 1;
    target.SearchFromCursor = false;
    if (target.TargetUnset || target.PatternLength <= 0 || target.kind == BytePredicate::None) {
        MessageBox(state, kMessageNoTarget, MessageKind::Warning);
        return;
    }

    SearchRun run;
    run.differences = target.kind == BytePredicate::DifferentByte;
    run.backward = target.SearchBackward;
    run.pane_a = run.differences ? OtherPane(state.ActivePane) : state.ActivePane;
    if (!run.differences) {
        run.pattern_length = std::min(target.PatternLength, kMaxPatternLength);
        run.pattern =
            SearchPatternSpan{target.SearchPattern.data(), static_cast<size_t>(run.pattern_length),
                              target.kind == BytePredicate::CaselessPattern ? PatternCase::Caseless
                                                                            : PatternCase::Exact};
    }
    if ((run.differences && !ReopenPaneFile(state, state.ActivePane, run.file_b, OpenMode::Read)) ||
        !ReopenPaneFile(state, run.pane_a, run.file_a, OpenMode::Read)) {
        if (run.file_b.is_open) CloseFile(state.files, run.file_b);
        FetchIoResult(state.files);
        MessageBox(state, kMessageCannotOpen, MessageKind::Warning);
        return;
    }

    OpenBox(state, state.ModalState, BoxBar::Keep);
    MouseShow(state);
    state.MouseBusy = true;
    run.cursor_a = OffsetUnderCursor(state, run.pane_a);
    run.cursor_b = OffsetUnderCursor(state, state.ActivePane);
    ShowSearchingBox(state);

    const ScanOutcome outcome = ScanForHit(state, run, start);
    EndSearch(state, run);
    switch (outcome) {
        case ScanOutcome::VisitorStopped:
            MoveToHit(state, run);
            break;
        case ScanOutcome::ReachedEnd:
            MessageBox(state, kMessageNotFound, MessageKind::Warning);
            break;
        case ScanOutcome::ReadFailed:
        case ScanOutcome::NoMemory:
            MessageBox(state, kMessageDiskError, MessageKind::Warning);
            break;
        case ScanOutcome::StopAsked:
            break;
    }
}

void AimAtDifferences(SearchTarget& target, bool backward) {
    target.kind = BytePredicate::DifferentByte;
    target.SearchFromCursor = false;
    target.SearchBackward = backward;
    target.PatternLength = 1;
    target.TargetUnset = false;
}

void NextDifference(ProgramState& state) { StepToDifference(state, false); }

void PreviousDifference(ProgramState& state) { StepToDifference(state, true); }

void SearchAgain(ProgramState& state) { RunSearch(state); }

void ShowSearchingBox(ProgramState& state) {
    MouseHide(state);
    DrawBox(state, SearchingTemplate(), state.scheme.AttrBox);
    ConsoleSetBackground(state.screen, 7);
    // Centred on columns 32 to 43, the division rounded down; a name too long for the screen
    // shows the part that falls on it.
    const std::string name = NameToScreenBytes(state.view.file[state.ActivePane].BareName);
    const int length = static_cast<int>(name.size());
    const int spare = kNameCentreWidth - length;
    const int first_col = kNameCentreFirst + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));
    const int skip = std::max(0, -first_col);
    const int shown = std::max(0, std::min(length - skip, kScreenCols - std::max(first_col, 0)));
    ConsoleGoto(state.screen, std::max(first_col, 0), state.geo.HalfRows - 1);
    ConsoleWrite(state.screen, std::string_view(name).substr(static_cast<size_t>(skip),
                                                             static_cast<size_t>(shown)));
    ConsoleSetBackground(state.screen, 3);
    MouseShow(state);
}
