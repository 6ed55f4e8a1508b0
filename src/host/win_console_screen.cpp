// Screen cells to console cells, and which rows changed.
#include "host/win_console_screen.h"

#include <algorithm>

#include "host/cp437.h"

namespace {

// Compares characters and attributes of one row, which lies in cells as kScreenCols consecutive
// entries. Both screens must have the row; ChangedRowRuns sees to that by comparing only screens
// of equal height.
bool RowDiffers(const TextScreen& screen, const TextScreen& shown, int row) {
    const auto first = screen.cells.begin() + static_cast<ptrdiff_t>(row) * kScreenCols;
    return !std::equal(first, first + kScreenCols,
                       shown.cells.begin() + static_cast<ptrdiff_t>(row) * kScreenCols);
}

}  // namespace

CHAR_INFO CharInfoOf(Cell cell) {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(Cp437Glyph(cell.ch));
    info.Attributes = cell.attr;
    return info;
}

std::vector<ConsoleRowRun> ChangedRowRuns(const TextScreen& screen, const TextScreen* shown,
                                          int rows_shown) {
    // If the window is shorter than the screen, the rows below it are left out; with no rows the
    // result is empty.
    const int rows = std::min(screen.rows, rows_shown);
    // The null test comes first, as the height is read through the pointer.
    const bool all = shown == nullptr || shown->rows != screen.rows;
    std::vector<ConsoleRowRun> runs;
    for (int row = 0; row < rows; ++row) {
        if (!all && !RowDiffers(screen, *shown, row)) continue;
        // A row just after the last run lengthens it, any other starts a new one: changed rows 2,
        // 3 and 5 give the runs {2, 2} and {5, 1}.
        if (!runs.empty() && runs.back().first_row + runs.back().rows == row) {
            ++runs.back().rows;
        } else {
            runs.push_back(ConsoleRowRun{row, 1});
        }
    }
    return runs;
}

// The run must lie within the screen, as those from ChangedRowRuns do. The cells come out in the
// order a console write of kScreenCols columns expects.
std::vector<CHAR_INFO> RunCells(const TextScreen& screen, ConsoleRowRun run) {
    std::vector<CHAR_INFO> cells;
    cells.reserve(static_cast<size_t>(run.rows) * kScreenCols);
    for (int row = run.first_row; row < run.first_row + run.rows; ++row) {
        for (int col = 0; col < kScreenCols; ++col)
            cells.push_back(CharInfoOf(CellAt(screen, col, row)));
    }
    return cells;
}

CONSOLE_CURSOR_INFO CursorInfoOf(CursorShape shape) {
    switch (shape) {
        case CursorShape::Hidden:
            // A size is given even for a hidden cursor, since the console takes only sizes from 1
            // to 100.
            return CONSOLE_CURSOR_INFO{kLineCursorSize, FALSE};
        case CursorShape::Block:
            return CONSOLE_CURSOR_INFO{kBlockCursorSize, TRUE};
        case CursorShape::Line:
            // Leaves the switch for the last return, which also serves a value outside the
            // enumeration.
            break;
    }
    return CONSOLE_CURSOR_INFO{kLineCursorSize, TRUE};
}
