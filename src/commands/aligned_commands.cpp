// "+", "-", Shift-F7, F4, Shift-F4 and F9 in the aligned view.
#include "commands/aligned_commands.h"

#include "commands/aligned_view.h"
#include "commands/byte_editor.h"
#include "commands/load_new_file.h"
#include "commands/match_byte.h"
#include "commands/search_engine.h"
#include "program_state.h"
#include "system/message_box.h"
#include "view/aligned_render.h"

namespace {

void StepToEdit(ProgramState& state, bool backward) {
    AimAtDifferences(state.search, backward);
    const Alignment& alignment = state.aligned.alignment;
    const int64_t column = AlignedCursorColumn(state);
    const int64_t found =
        backward ? PreviousEditColumn(alignment, column) : NextEditColumn(alignment, column);
    if (found < 0) {
        MessageBox(state, kMessageNotFound, MessageKind::Warning);
        return;
    }
    ShowAlignedColumn(state, found);
}

}  // namespace

void NextEdit(ProgramState& state) { StepToEdit(state, false); }

void PreviousEdit(ProgramState& state) { StepToEdit(state, true); }

void AlignedSearchAgain(ProgramState& state) {
    SearchTarget& target = state.search;
    if (!target.TargetUnset && target.kind == BytePredicate::DifferentByte) {
        StepToEdit(state, target.SearchBackward);
        return;
    }
    // On a gap the cursor stands before the pane's next byte, which no run has looked at yet: a
    // forward repeat starts there, not one byte further.
    if (!target.SearchBackward && AlignedCursorCell(state, state.ActivePane).gap) {
        target.SearchFromCursor = true;
    }
    SearchAgain(state);
}

void AlignedByteEditor(ProgramState& state) {
    if (AlignedCursorCell(state, state.ActivePane).gap) return;
    ByteEditor(state);
}

void AlignedMatchByte(ProgramState& state) {
    if (AlignedCursorCell(state, kUpperPane).gap || AlignedCursorCell(state, kLowerPane).gap) {
        return;
    }
    MatchByte(state);
}

void AlignedLoadNewFile(ProgramState& state) {
    LeaveAlignedView(state);
    LoadNewFile(state);
}
