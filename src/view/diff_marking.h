// Difference marking and the status fields, both worked out from the screen cells.
#pragma once

struct ProgramState;

// Recolours every hex and character cell of both panes as equal or different.
void MarkDifferences(ProgramState& state);
// Rewrites the offsets, percentages and byte fields on the title rows and redraws the cursor.
void UpdateStatus(ProgramState& state);
