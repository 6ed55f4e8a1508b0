// The browsing screen's look: the frame, the shortened titles, the data lines and the cursor
// with its echo in the other pane.
//
// Data lines write characters only; colours come from the frame, the difference marking and the
// cursor code. Files of 4 GiB and more get a wider address column (see AddressDigits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "view/geometry.h"

struct ProgramState;

// Columns of byte i (0-15) of a data line: its first hex digit and its character.
inline int HexColumn(int i) { return 13 + 3 * i; }
inline int CharColumn(int i) { return 63 + i; }

// Characters of the scroll bar in column 0.
constexpr uint8_t kUpArrowChar = 30;
constexpr uint8_t kDownArrowChar = 31;
constexpr uint8_t kTrackChar = 177;
constexpr uint8_t kThumbChar = 254;

void DrawFrame(ProgramState& state);
// Writes pane p's title: columns 0-34 of its title row blanked (attributes kept), then the
// shortened FullPath from column 0 in AttrTitle, told apart from the other pane's where the
// two would read the same (title_pair.h).
void DrawPaneTitle(ProgramState& state, PaneId p);
// Colours columns 1-12 of pane p's data rows for its FileSize's address width: the address
// digits and ":" in AttrAddress, the cells beside them in the frame's background.
void PaintAddressColumn(ProgramState& state, PaneId p);
// The most characters a title row's path takes.
constexpr size_t kTitleWidth = 34;
// The path cut to at most 34 characters at "/" boundaries, with "..." for what was cut. It
// counts bytes: give it screen bytes (NameToScreenBytes), one per character.
std::string ShortenPath(const std::string& path);
// A title row's text for a file's path: its screen bytes, shortened to at most 34 cells.
std::string PaneTitle(const std::string& path);
// Hex digits of a pane's addresses: max(8, the digits of FileSize - 1), at most 11.
int AddressDigits(int64_t file_size);
// Where a data line's address stands: the column of its first digit and of the ":" after it.
// Up to 9 digits end at column 9; longer addresses start at column 1 and push the ":" right.
struct AddressSpan {
    int first;
    int colon;
};
AddressSpan AddressColumns(int64_t file_size);
void DrawPaneLine(ProgramState& state, PaneId p, int row, int64_t offset);
void PlaceCursor(ProgramState& state, PaneId p);
void ClampCursorToEnd(ProgramState& state, PaneId p);
void HighlightCursor(ProgramState& state, PaneId p);
// Writes the sync marker text inside ">sync<" on the upper title row.
void DrawSyncMarker(ProgramState& state);
