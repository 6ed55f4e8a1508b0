// Difference marking and the status fields, both worked out from the screen cells.
#pragma once

#include <cstdint>
#include <string>

struct ProgramState;

// Recolours every hex and character cell of both panes as equal or different.
void MarkDifferences(ProgramState& state);
// Rewrites the offsets, percentages and byte fields on the title rows and redraws the cursor.
void UpdateStatus(ProgramState& state);
// A percent field's text for a view whose first position is `top` of `size` positions: top over
// one less than the largest top, rounded, right-aligned in 3 characters and "%"; "100%" for a
// size of 1.
std::string PositionPercentText(int64_t top, int64_t size, int page_bytes);
