// The aligned view's record in the program state.
//
// While `on` is set both panes show the columns of `alignment` (commands/alignment.h) from
// TopColumn: row k of each pane holds columns TopColumn + 16k onward, a column showing that
// pane's byte or a gap. The cursor is one column, standing at the same cell of both panes
// (CursorRow and CursorCol of the active pane, mirrored into the other). The alignment is kept
// while the view is off (`kept`), with what fstat told of both files when it was made (`files`),
// so that switching the view on again needs no new alignment while neither file changed.
// SyncBefore holds SyncMode from before the view, which forces it on.
#pragma once

#include <array>
#include <cstdint>

#include "commands/alignment.h"
#include "system/file_access.h"

struct AlignedViewState {
    bool on = false;
    bool kept = false;
    Alignment alignment;
    std::array<FileFingerprint, 2> files{};
    int64_t TopColumn = 0;
    bool SyncBefore = true;
    // The record limit of a new alignment; tests lower it to reach "too many differences".
    int64_t record_limit = kAlignmentRecordLimit;
};
