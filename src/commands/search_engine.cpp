// The search engine: one run from its target to the panes' new places or a message.
#include "commands/search_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "commands/search_kernels.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/message_box.h"
#include "system/name_text.h"
#include "view/file_window.h"

namespace {

// Bytes read per file and block: a run starts at a quarter of the largest size, so that even a
// slow device is polled soon, and the sizes follow the time blocks take (PaceBlocks).
constexpr int64_t kLargestBlock = int64_t{1} << 20;
constexpr int64_t kFirstBlock = kLargestBlock / 4;
// Blocks never get smaller than this; it also is the buffer size when memory is short.
constexpr int64_t kSmallestBlock = 32 * 1024;
// The time one block may take: the keys are looked at after every block.
constexpr auto kBlockTime = std::chrono::milliseconds(20);

// The box's name is centred on columns 32 to 43.
constexpr int kNameCentreFirst = 32;
constexpr int kNameCentreWidth = 12;

enum class Outcome { Found, NotFound, ReadFailed, Stopped };

struct FreeBlock {
    void operator()(uint8_t* block) const { std::free(block); }
};
using BlockBuffer = std::unique_ptr<uint8_t[], FreeBlock>;

// Buffers start on a page boundary (see ReadAt).
constexpr size_t kBufferAlignment = 4096;

// What one run holds; all of it is given back by EndSearch.
struct SearchRun {
    bool differences = false;  // a difference step: file B and buffer B are used too
    bool backward = false;
    PaneId pane_a = kUpperPane;
    int64_t cursor_a = 0;  // OffsetUnderCursor of pane A and of the active pane, before the run
    int64_t cursor_b = 0;
    DiskFile file_a;
    DiskFile file_b;
    BlockBuffer buffer_a;  // block bytes, and room for the bytes before them in their page
    BlockBuffer buffer_b;
    const uint8_t* data_a = nullptr;  // the current block's bytes inside the buffers
    const uint8_t* data_b = nullptr;
    int64_t capacity = kLargestBlock;  // bytes a buffer holds, not counting its lead page
    int64_t block = kFirstBlock;       // bytes asked for per read
    SearchPatternSpan pattern;
    int64_t pattern_length = 1;  // bytes one candidate spans
    int64_t hit_distance = 0;    // from cursor_a (and cursor_b) to the hit
};

// Opens the pane's file again for reading, by the name it was opened with; false (and nothing
// left open) when that fails or the name now leads to another file than the pane's.
bool OpenSearchFile(ProgramState& state, PaneId p, DiskFile& file) {
    FileSlot& slot = state.view.file[p];
    if (OpenFile(state.files, slot.OpenName, file, OpenMode::Read) != 0) return false;
    dev_t own_device{}, new_device{};
    ino_t own_inode{}, new_inode{};
    const bool same = FileIdentity(state.files, slot.file, &own_device, &own_inode) &&
                      FileIdentity(state.files, file, &new_device, &new_inode) &&
                      own_device == new_device && own_inode == new_inode;
    FetchIoResult(state.files);
    if (same) return true;
    CloseFile(state.files, file);
    FetchIoResult(state.files);
    return false;
}

BlockBuffer TakeBuffer(int64_t block) {
    const size_t size = static_cast<size_t>(block) + kBufferAlignment;
    return BlockBuffer(static_cast<uint8_t*>(std::aligned_alloc(kBufferAlignment, size)));
}

// Takes the run's buffers, the largest size the heap gives; false when not even the smallest.
bool TakeBuffers(SearchRun& run) {
    for (const int64_t size : {kLargestBlock, kSmallestBlock}) {
        run.buffer_a = TakeBuffer(size);
        if (run.differences && run.buffer_a) run.buffer_b = TakeBuffer(size);
        if (run.buffer_a && (!run.differences || run.buffer_b)) {
            run.capacity = size;
            run.block = std::min(kFirstBlock, size);
            return true;
        }
        run.buffer_a.reset();
        run.buffer_b.reset();
    }
    return false;
}

void EndSearch(ProgramState& state, SearchRun& run) {
    if (run.file_a.is_open) CloseFile(state.files, run.file_a);
    run.buffer_a.reset();
    if (run.file_b.is_open) CloseFile(state.files, run.file_b);
    run.buffer_b.reset();
    // A failed close of a read-only handle loses nothing; its code must not outlive the run.
    FetchIoResult(state.files);
    CloseBox(state, BoxBar::Keep);
    state.MouseBusy = false;
    DropWaitingKeys(state);
}

// Reads up to count bytes from the position into the buffer and points *data at them; gives
// their number, or -1 when the seek or the read failed. The read starts at the page boundary
// at or below the position: the kernel copies a page into a buffer that starts at the same
// place in its page several times faster than into one that is shifted against it.
int64_t ReadAt(ProgramState& state, DiskFile& file, int64_t position, uint8_t* buffer,
               int64_t count, const uint8_t** data) {
    const int64_t lead = position % static_cast<int64_t>(kBufferAlignment);
    SeekFile(state.files, file, position - lead);
    const int64_t got =
        state.files.IoResult == 0 ? ReadBlock(state.files, file, buffer, lead + count) : 0;
    if (FetchIoResult(state.files) != 0) return -1;
    *data = buffer + lead;
    return std::max<int64_t>(0, got - lead);
}

// Reads the bytes at distance `distance` from the cursors: up to `count` of file A, and of
// file B as many as file A gave. Gives the bytes both blocks hold, or -1 on a failed read.
int64_t ReadBlocks(ProgramState& state, SearchRun& run, int64_t distance, int64_t count) {
    int64_t got =
        ReadAt(state, run.file_a, run.cursor_a + distance, run.buffer_a.get(), count, &run.data_a);
    if (got > 0 && run.differences) {
        const int64_t got_b = ReadAt(state, run.file_b, run.cursor_b + distance, run.buffer_b.get(),
                                     got, &run.data_b);
        got = got_b < 0 ? -1 : std::min(got, got_b);
    }
    return got;
}

// Looks at every waiting keystroke: true at an Esc. Every other key is dropped, an extended
// key whole, so that its scan code is never taken for a character.
bool EscTyped(ProgramState& state) {
    while (KeyAvailable(state)) {
        const uint8_t ch = ReadKeyRaw(state);
        if (ch == 0 && state.keyboard.PendingScan != 0) {
            ReadKeyRaw(state);
        } else if (ch == key::Esc) {
            return true;
        }
    }
    return false;
}

// The index of the nearest candidate in a block of count bytes, or kNotFound.
size_t ScanBlock(const SearchRun& run, int64_t count) {
    const auto size = static_cast<size_t>(count);
    if (run.differences) {
        return run.backward ? LastDifference(run.data_a, run.data_b, size)
                            : FirstDifference(run.data_a, run.data_b, size);
    }
    if (count < run.pattern_length) return kNotFound;
    return run.backward ? LastMatch(run.data_a, size, run.pattern)
                        : FirstMatch(run.data_a, size, run.pattern);
}

// Sizes the next block after the time this one took: a slow block shrinks the next ones in
// proportion (to half the allowed time), a quick one doubles them, up to the buffers' size.
void PaceBlocks(SearchRun& run, std::chrono::steady_clock::time_point began) {
    const auto took = std::chrono::steady_clock::now() - began;
    if (took > kBlockTime) {
        const double share = std::chrono::duration<double>(kBlockTime / 2) / took;
        const auto scaled = static_cast<int64_t>(static_cast<double>(run.block) * share);
        run.block = std::max(kSmallestBlock, scaled / kSmallestBlock * kSmallestBlock);
    } else if (took < kBlockTime / 4) {
        run.block = std::min(run.capacity, run.block * 2);
    }
}

// Forward: candidates at distances start, start + 1, ... while the whole candidate lies within
// the file (both files for a difference). Consecutive blocks overlap by one candidate less one
// byte, so a pattern across two blocks is found.
Outcome ScanForward(ProgramState& state, SearchRun& run, int64_t start) {
    int64_t distance = start;
    for (;;) {
        const auto began = std::chrono::steady_clock::now();
        const int64_t asked = run.block;
        const int64_t count = ReadBlocks(state, run, distance, asked);
        if (count < 0) return Outcome::ReadFailed;
        if (EscTyped(state)) return Outcome::Stopped;
        const size_t hit = ScanBlock(run, count);
        if (hit != kNotFound) {
            run.hit_distance = distance + static_cast<int64_t>(hit);
            return Outcome::Found;
        }
        if (count < asked) return Outcome::NotFound;  // a file ended inside this block
        distance += count - (run.pattern_length - 1);
        PaceBlocks(run, began);
    }
}

// Backward: candidates lying wholly below the cursors, nearest first, down to the start of the
// file whose cursor is nearer its start. Blocks overlap as forward ones do.
Outcome ScanBackward(ProgramState& state, SearchRun& run) {
    const int64_t lowest = run.differences ? -std::min(run.cursor_a, run.cursor_b) : -run.cursor_a;
    int64_t end = 0;  // the distance just above the block
    for (;;) {
        const auto began = std::chrono::steady_clock::now();
        const int64_t first = std::max(lowest, end - run.block);
        const int64_t count = ReadBlocks(state, run, first, end - first);
        if (count < 0) return Outcome::ReadFailed;
        if (EscTyped(state)) return Outcome::Stopped;
        const size_t hit = ScanBlock(run, count);
        if (hit != kNotFound) {
            run.hit_distance = first + static_cast<int64_t>(hit);
            return Outcome::Found;
        }
        if (first == lowest || end - first < run.pattern_length) return Outcome::NotFound;
        end = first + run.pattern_length - 1;
        PaceBlocks(run, began);
    }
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
    SearchTarget& target = state.search;
    target.kind = BytePredicate::DifferentByte;
    target.SearchFromCursor = false;
    target.SearchBackward = backward;
    target.PatternLength = 1;
    target.TargetUnset = false;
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
    if ((run.differences && !OpenSearchFile(state, state.ActivePane, run.file_b)) ||
        !OpenSearchFile(state, run.pane_a, run.file_a)) {
        if (run.file_b.is_open) CloseFile(state.files, run.file_b);
        FetchIoResult(state.files);
        MessageBox(state, kMessageCannotOpen, MessageKind::Warning);
        return;
    }

    OpenBox(state, state.ModalState, BoxBar::Keep);
    MouseShow(state);
    state.MouseBusy = true;
    if (!TakeBuffers(run)) {
        EndSearch(state, run);
        MessageBox(state, kMessageDiskError, MessageKind::Warning);
        return;
    }
    run.cursor_a = OffsetUnderCursor(state, run.pane_a);
    run.cursor_b = OffsetUnderCursor(state, state.ActivePane);
    ShowSearchingBox(state);

    const Outcome outcome =
        run.backward ? ScanBackward(state, run) : ScanForward(state, run, start);
    EndSearch(state, run);
    switch (outcome) {
        case Outcome::Found:
            MoveToHit(state, run);
            break;
        case Outcome::NotFound:
            MessageBox(state, kMessageNotFound, MessageKind::Warning);
            break;
        case Outcome::ReadFailed:
            MessageBox(state, kMessageDiskError, MessageKind::Warning);
            break;
        case Outcome::Stopped:
            break;
    }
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
