// Geometry of the panes from the row count.
#include "view/geometry.h"

// Derives all pane and dialog rows from the row count alone, so a new screen height needs just one
// call.
Geometry ComputeGeometry(int screen_rows) {
    Geometry g;
    g.ScreenRows = screen_rows;
    // An even count leaves one row unused above the key bar: 50 rows give HalfRows 24, PageBytes
    // 368, lower data rows 25 to 47 and KeyBarRow 49.
    g.LayoutRows = (screen_rows % 2 == 0) ? screen_rows - 1 : screen_rows;
    g.HalfRows = g.LayoutRows / 2;
    g.PageLines = g.HalfRows - 1;
    g.PageBytes = 16 * g.PageLines;
    g.KeyBarRow = screen_rows - 1;
    const int h = g.HalfRows;
    g.TitleRow[kUpperPane] = 0;
    g.TitleRow[kLowerPane] = h;
    g.FirstRow[kUpperPane] = 1;
    g.FirstRow[kLowerPane] = h + 1;
    g.LastRow[kUpperPane] = h - 1;
    g.LastRow[kLowerPane] = 2 * h - 1;
    g.RowToOther[kUpperPane] = h;
    g.RowToOther[kLowerPane] = -h;
    g.RowToUpper[kUpperPane] = 0;
    g.RowToUpper[kLowerPane] = -h;
    g.HexConverterHexRow = h - 2;
    g.HexConverterDecimalRow = h + 1;
    g.HexConverterOkRow = h + 3;
    g.SearchHexFieldRow = h - 2;
    g.SearchCharFieldRow = h;
    return g;
}
