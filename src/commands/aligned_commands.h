// The commands that act otherwise in the aligned view than in the positional view.
//
// NextEdit ("+") puts the cursor on the first column of the next edit that begins after the
// cursor's column, PreviousEdit ("-") on the first column of the nearest edit that begins
// before it; both make the difference step the search target, so that Shift-F7
// (AlignedSearchAgain) repeats it, and show "Target not found" when there is none.
// AlignedSearchAgain repeats any other target as the positional view does, in the active file.
// AlignedByteEditor (F4) does nothing on a gap of the active pane; AlignedMatchByte (Shift-F4)
// nothing from or onto a gap; on bytes both are the positional commands, and the write is noted
// in the alignment. AlignedLoadNewFile (F9) goes back to the positional view and loads a file
// there.
#pragma once

struct ProgramState;

void NextEdit(ProgramState& state);
void PreviousEdit(ProgramState& state);
void AlignedSearchAgain(ProgramState& state);
void AlignedByteEditor(ProgramState& state);
void AlignedMatchByte(ProgramState& state);
void AlignedLoadNewFile(ProgramState& state);
