// Screen geometry of the two panes, derived once from the number of text rows.
// Pane 1 is the upper pane (first file), pane 0 the lower pane (second file).
#pragma once

using PaneId = int;
constexpr PaneId kUpperPane = 1;
constexpr PaneId kLowerPane = 0;

inline PaneId OtherPane(PaneId p) { return 1 - p; }

struct Geometry {
    int ScreenRows = 25;
    int LayoutRows = 25;  // rows used by the panes; always odd
    int HalfRows = 12;    // rows per pane including its title row
    int PageLines = 11;   // data lines per pane
    int PageBytes = 176;  // bytes shown per pane
    int KeyBarRow = 24;
    int TitleRow[2] = {12, 0};
    int FirstRow[2] = {13, 1};
    int LastRow[2] = {23, 11};
    int RowToOther[2] = {-12, 12};
    int RowToUpper[2] = {-12, 0};
    // Input-field rows of the dialogs that sit around the middle row.
    int HexConverterHexRow = 10;
    int HexConverterDecimalRow = 13;
    int HexConverterOkRow = 15;
    int SearchHexFieldRow = 10;
    int SearchCharFieldRow = 12;
};

Geometry ComputeGeometry(int screen_rows);
