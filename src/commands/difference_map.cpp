// The difference map command: counting or reusing the map, its keys, and the move on Enter.
#include "commands/difference_map.h"

#include <algorithm>
#include <array>

#include "commands/difference_map_count.h"
#include "commands/difference_map_view.h"
#include "commands/search_engine.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/message_box.h"
#include "view/aligned_render.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

constexpr int kPageRows = 8;

// What fstat tells of both panes' files now; false when it cannot tell.
bool FingerprintsNow(ProgramState& state, std::array<FileFingerprint, 2>* out) {
    bool known = true;
    for (PaneId p : {kLowerPane, kUpperPane}) {
        known = TakeFingerprint(state.files, state.view.file[p].file, &(*out)[p]) && known;
    }
    return known;
}

// Counts what the map still lacks, with the "Searching the file" box up; false when a read
// failed or no memory was had (the map is then dropped).
bool CountWithBox(ProgramState& state) {
    ShowSearchingBox(state);
    state.MouseBusy = true;
    const ScanOutcome outcome = CountPairedPositions(state, [&state] { return EscTyped(state); });
    state.MouseBusy = false;
    DropWaitingKeys(state);
    if (outcome == ScanOutcome::ReadFailed || outcome == ScanOutcome::NoMemory) {
        DropDifferenceMap(state);
        return false;
    }
    return true;
}

// The cell of the active cursor's offset.
int CellOfActiveCursor(const ProgramState& state) {
    const DifferenceMapState& map = state.difference_map;
    int64_t x = OffsetUnderCursor(state, state.ActivePane);
    if (state.ActivePane == kLowerPane) x -= map.shift;
    x = std::clamp<int64_t>(x, 0, map.length - 1);
    return std::min(MapCellsUsed(map) - 1, static_cast<int>(x / map.cell_bytes));
}

// Where a key moves the map's cursor.
int CursorAfterKey(const DifferenceMapState& map, KeyCode code) {
    const int last = MapCellsUsed(map) - 1;
    const int at = map.cursor;
    const int row = at / kMapCellsPerRow;
    const int last_row = last / kMapCellsPerRow;
    const auto to_row = [&](int target_row) {
        return std::min(last, target_row * kMapCellsPerRow + at % kMapCellsPerRow);
    };
    switch (code) {
        case key::Left:
            return std::max(0, at - 1);
        case key::Right:
            return std::min(last, at + 1);
        case key::Up:
            return row > 0 ? at - kMapCellsPerRow : at;
        case key::Down:
            return row < last_row ? to_row(row + 1) : at;
        case key::PgUp:
            return row > 0 ? to_row(std::max(0, row - kPageRows)) : 0;
        case key::PgDn:
            return row < last_row ? to_row(std::min(last_row, row + kPageRows)) : last;
        case key::Home:
            return 0;
        case key::End:
            return last;
        default:
            return at;
    }
}

// Enter: the active pane to the cell's first difference (or first position), the other pane at
// its old distance, its cursor on the same screen place.
void GoToCell(ProgramState& state) {
    const DifferenceMapState& map = state.difference_map;
    const PaneId active = state.ActivePane;
    const PaneId other = OtherPane(active);
    const auto cell = static_cast<size_t>(map.cursor);
    int64_t x = map.first_difference[cell];
    if (x == kNoDifferenceYet) x = MapCellFirst(map, map.cursor);
    if (state.aligned.on) {
        // The aligned view's map counts columns, and both panes show the same ones.
        CloseBox(state);
        ShowAlignedColumn(state, x);
        return;
    }
    const int64_t target = active == kUpperPane ? x : x + map.shift;
    const int64_t distance = state.view.pane[other].TopOffset - state.view.pane[active].TopOffset;

    CloseBox(state);
    PaneState& moved = state.view.pane[active];
    moved.TargetOffset = std::clamp<int64_t>(target, 0, state.view.file[active].FileSize - 1);
    MovePaneTo(state, active);
    PaneState& follower = state.view.pane[other];
    follower.TopOffset = moved.TopOffset + distance;
    LoadAndDrawPane(state, other);
    follower.CursorCol = moved.CursorCol;
    follower.CursorRow = moved.CursorRow + state.geo.RowToOther[active];
    PlaceCursor(state, other);
    PlaceCursor(state, active);
}

}  // namespace

void DropDifferenceMap(ProgramState& state) { state.difference_map = DifferenceMapState{}; }

void DifferenceMapCommand(ProgramState& state) {
    if (OpenDifferenceMap(state)) DifferenceMapKeys(state);
}

bool OpenDifferenceMap(ProgramState& state) {
    const int64_t shift =
        state.view.pane[kLowerPane].TopOffset - state.view.pane[kUpperPane].TopOffset;
    const MapLayout layout =
        ComputeMapLayout(state.view.file[kUpperPane].FileSize, state.view.file[kLowerPane].FileSize,
                         shift, MapCellRoom(state.geo.ScreenRows));
    std::array<FileFingerprint, 2> files{};
    const bool known = FingerprintsNow(state, &files);

    OpenBox(state, Modal::DifferenceMap, BoxBar::Switch, nullptr, DifferenceMapClick);
    DifferenceMapState& map = state.difference_map;
    if (!known || !MapFits(map, layout, files)) BeginMap(map, layout, files);
    if (!MapComplete(map) && !CountWithBox(state)) {
        CloseBox(state);
        MessageBox(state, kMessageDiskError, MessageKind::Warning);
        return false;
    }
    // Files whose state could not be told are counted again next time.
    if (!known) map.kept = false;
    map.cursor = CellOfActiveCursor(state);
    DrawDifferenceMap(state);
    return true;
}

void DifferenceMapKeys(ProgramState& state) {
    DifferenceMapState& map = state.difference_map;
    for (;;) {
        const KeyCode code = ReadKeyCode(state);
        if (code == key::Resize) {
            // The map is laid out for the screen it was counted for: it closes, with the panes as
            // they were, on the screen of the new size (F8 counts it for the new one).
            CloseForResize(state);
            return;
        }
        if (code == key::Esc) {
            CloseBox(state);
            return;
        }
        if (code == key::Enter) {
            GoToCell(state);
            return;
        }
        const int cell = CursorAfterKey(map, code);
        if (cell != map.cursor) MoveMapCursor(state, cell);
    }
}

KeyCode DifferenceMapClick(ProgramState& state, int col, int row, bool right) {
    if (state.ModalState != Modal::DifferenceMap || state.MouseBusy ||
        state.difference_map.differing.empty()) {
        return key::None;
    }
    if (right) return key::Enter;
    int cell = 0;
    if (MapCellAt(state, col, row, &cell) && cell != state.difference_map.cursor) {
        MoveMapCursor(state, cell);
    }
    return key::None;
}
