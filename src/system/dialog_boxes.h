// Dialog boxes: the box templates as data, their placement around the middle row with the
// shadow, the cell filler and the centred name of the boxes that show both files.
//
// A ScreenTemplate is a list of rows of CP437 characters, all of one width, with the place it is
// drawn at: a fixed first column and a first row counted from the screen's middle row
// (geo.HalfRows). DrawTemplate writes its characters and the attribute at (first_col, first_row)
// and then paints the shadow (only when the scheme's AttrShadow is not 0): attributes only, on
// the row below the box from two columns right of its first column through two columns right of
// its last, and on the two columns right of the box from its second row down to that row.
// DrawBox does the same at the template's own place. Cells outside the screen are left alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/host.h"
#include "system/shown_boxes.h"

struct ProgramState;

struct ScreenTemplate {
    std::span<const std::string_view> rows;  // CP437 bytes
    int first_col = 0;                       // screen column of each row's first character
    int rows_from_half = 0;                  // the first row is HalfRows + rows_from_half
    constexpr int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    constexpr int height() const { return static_cast<int>(rows.size()); }
};

const ScreenTemplate& CompareTemplate();       // 6 x 70 at columns 5-74, rows H-8 to H-3
const ScreenTemplate& ProgressTemplate();      // 9 x 34 at columns 24-57, rows H+1 to H+9
const ScreenTemplate& AligningTemplate();      // 9 x 34 at columns 24-57, rows H+1 to H+9
const ScreenTemplate& HexConverterTemplate();  // 13 x 29 at columns 23-51, rows H-6 to H+6
const ScreenTemplate& SearchTemplate();        // 9 x 70 at columns 3-72, rows H-6 to H+2
const ScreenTemplate& SearchingTemplate();     // 6 x 28 at columns 24-51, rows H-4 to H+1
const ScreenTemplate& MessageTemplate();       // 6 x 48 at columns 16-63, rows H-5 to H
const ScreenTemplate& HelpTemplate();          // 19 x 65 at columns 8-72, rows H-9 to H+9

// The screen row of the template's first row on this screen.
int TemplateFirstRow(const ProgramState& state, const ScreenTemplate& box);
// The cells the template covers at its own place on this screen, with its shadow.
BoxPlace TemplatePlace(const ProgramState& state, const ScreenTemplate& box);
// TemplatePlace as the place a box notes for the resize redraw (box_scaffold.h), e.g.
// PlaceOfTemplate<CompareTemplate>.
template <const ScreenTemplate& (*Box)()>
BoxPlace PlaceOfTemplate(const ProgramState& state) {
    return TemplatePlace(state, Box());
}

void DrawTemplate(ProgramState& state, const ScreenTemplate& box, int first_col, int first_row,
                  uint8_t attr);
// DrawTemplate at the template's own place.
void DrawBox(ProgramState& state, const ScreenTemplate& box, uint8_t attr);
// The shadow of a box covering the given cells; nothing when AttrShadow is 0.
void DrawShadow(ProgramState& state, int first_col, int first_row, int last_col, int last_row);
// Writes the character and attribute into columns first..last of the row (nothing when
// last < first).
void FillCells(ProgramState& state, uint8_t ch, uint8_t attr, int first_col, int last_col, int row);
// A file's bare name in the screen's glyphs, centred on the row by its characters from column
// (80 - length) div 2 + 1, in the current text colours; a name too long for that starts at the
// first column and shows what fits.
void WriteCentredName(ProgramState& state, const std::string& bare_name, int row);

// True for a key code whose low 8 bits are Enter (13) or Esc (27): the keys that close a box
// that only shows something.
constexpr bool ClosesBox(KeyCode code) { return (code & 0xFF) == 13 || (code & 0xFF) == 27; }
