// The fuzz targets' host table: keys from a list, no terminal.
#include "fuzz_host.h"

#include <algorithm>
#include <cstring>

namespace {

// MakeFuzzHost stores the FuzzHost's address in its own state's host table, and the callbacks that
// need the record turn that pointer back with HostOf. Waits go through FuzzWaitEvent, which moves
// keys_used along keys; ending and exhaustion leave by exception. SameCellsOutside uses none of
// this and only compares two screens.
FuzzHost& HostOf(void* record) { return *static_cast<FuzzHost*>(record); }

HostEvent FuzzWaitEvent(void* record, const TextScreen&, int) {
    FuzzHost& host = HostOf(record);
    // The hook runs before the exhaustion test, so the state left by the last key is checked too:
    // two keys give three calls.
    if (host.before_key) host.before_key(*host.state);
    if (host.keys_used >= host.keys.size()) throw FuzzKeysExhausted{};
    return KeyEvent(host.keys[host.keys_used++]);
}

}  // namespace

std::unique_ptr<FuzzHost> MakeFuzzHost(int rows, bool monochrome) {
    auto host = std::make_unique<FuzzHost>();
    ProgramState& state = *host->state;
    const HostOps ops{
        [](void*, std::string_view) {},
        [](void*, std::string_view) { return true; },
        [](void*, DisplayFacts*, std::string*) { return true; },
        [](void*, const TextScreen&) {},
        FuzzWaitEvent,
        [](void*, const TextScreen&, HostEvent*) { return false; },
        [](void*) -> int64_t { return 0; },
        [](void*) -> int64_t { return 0; },
        [](void*, int code) { throw FuzzProgramEnded{code}; },
        [](void* record) { ++HostOf(record).suspends; },
    };
    // The bare pointer stays good when the unique_ptr is returned, because the FuzzHost itself
    // does not move on the heap.
    state.host = Host{ops, host.get()};
    state.monochrome = monochrome;
    state.scheme = SelectColorScheme(monochrome);
    state.geo = ComputeGeometry(rows);
    state.screen = MakeTextScreen(rows);
    // This must follow SelectColorScheme and MakeTextScreen, which supply the attribute and the
    // cells.
    std::fill(state.screen.cells.begin(), state.screen.cells.end(),
              Cell{' ', state.scheme.AttrByte});
    return host;
}

bool SameCellsOutside(const TextScreen& a, const TextScreen& b,
                      std::initializer_list<CellSpan> spans) {
    if (a.rows != b.rows) return false;
    for (int row = 0; row < a.rows; ++row) {
        const Cell* row_a = &a.cells[static_cast<size_t>(row * kScreenCols)];
        const Cell* row_b = &b.cells[static_cast<size_t>(row * kScreenCols)];
        const bool spanned = std::any_of(spans.begin(), spans.end(),
                                         [row](const CellSpan& span) { return span.row == row; });
        // A row that no span names is compared in one go; only spanned rows need the test per
        // cell.
        if (!spanned) {
            if (std::memcmp(row_a, row_b, kScreenCols * sizeof(Cell)) != 0) return false;
            continue;
        }
        for (int col = 0; col < kScreenCols; ++col) {
            const bool inside = std::any_of(spans.begin(), spans.end(), [&](const CellSpan& span) {
                // Both ends count as inside: with first 5 and last 7, a change in column 4 or 8
                // still fails.
                return span.row == row && col >= span.first && col <= span.last;
            });
            if (!inside && !(row_a[col] == row_b[col])) return false;
        }
    }
    return true;
}
