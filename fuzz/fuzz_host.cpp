// The fuzz targets' host table: keys from a list, no terminal.
#include "fuzz_host.h"

#include <algorithm>
#include <cstring>

namespace {

FuzzHost& HostOf(ProgramState& state) { return *static_cast<FuzzHost*>(state.host_data); }

KeyCode FuzzWaitKey(ProgramState& state) {
    FuzzHost& host = HostOf(state);
    if (host.before_key) host.before_key(state);
    if (host.keys_used >= host.keys.size()) throw FuzzKeysExhausted{};
    return host.keys[host.keys_used++];
}

bool FuzzKeyAvailable(ProgramState&) { return false; }

}  // namespace

std::unique_ptr<FuzzHost> MakeFuzzHost(int rows, bool monochrome) {
    auto host = std::make_unique<FuzzHost>();
    ProgramState& state = *host->state;
    state.host = HostOps{
        [](ProgramState&, std::string_view) {},
        [](ProgramState&, DisplayFacts*, std::string*) { return true; },
        [](ProgramState&) {},
        FuzzWaitKey,
        FuzzKeyAvailable,
        [](ProgramState&) -> int64_t { return 0; },
        [](ProgramState&, int code) { throw FuzzProgramEnded{code}; },
    };
    state.host_data = host.get();
    state.monochrome = monochrome;
    state.scheme = SelectColorScheme(monochrome);
    state.geo = ComputeGeometry(rows);
    state.screen.rows = rows;
    std::fill_n(state.screen.cells.begin(), rows * kScreenCols, Cell{' ', state.scheme.AttrByte});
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
        if (!spanned) {
            if (std::memcmp(row_a, row_b, kScreenCols * sizeof(Cell)) != 0) return false;
            continue;
        }
        for (int col = 0; col < kScreenCols; ++col) {
            const bool inside = std::any_of(spans.begin(), spans.end(), [&](const CellSpan& span) {
                return span.row == row && col >= span.first && col <= span.last;
            });
            if (!inside && !(row_a[col] == row_b[col])) return false;
        }
    }
    return true;
}
