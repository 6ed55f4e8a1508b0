// The emulated PC text screen: ScreenRows x 80 cells of (CP437 character, attribute), the text
// cursor (position and shape) and the console's current text attribute.
//
// Every drawing operation of the program writes into a TextScreen, and every part that reads
// cells back (difference marking, status fields, box fields) reads it. The hosts only present it.
// Writes outside the screen are ignored, so no caller can corrupt memory with a bad position.
//
// A screen holds only the rows it has (rows x 80 cells), so that a copy of it (a save slot, a
// screen a test records) costs what the terminal shows and no more. MakeTextScreen gives one of
// a chosen height; `rows` and the number of cells always agree.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

constexpr int kScreenCols = 80;
constexpr int kMaxScreenRows = 255;
constexpr int kDefaultScreenRows = 25;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

enum class CursorShape : uint8_t { Hidden, Line, Block };

struct TextScreen {
    int rows = kDefaultScreenRows;
    std::vector<Cell> cells = std::vector<Cell>(kDefaultScreenRows * kScreenCols);  // row by row
    int cursor_col = 0;
    int cursor_row = 0;
    CursorShape cursor_shape = CursorShape::Line;
    uint8_t text_attr = 0x07;  // the console's writing attribute
    bool operator==(const TextScreen&) const = default;
};

// A screen of `rows` rows (kept within 1 to kMaxScreenRows), every cell a blank in 07h, the
// cursor a line at the top left.
TextScreen MakeTextScreen(int rows);

bool CellInside(const TextScreen& s, int col, int row);
// Reads a cell; a position outside the screen reads as a blank in attribute 0.
Cell CellAt(const TextScreen& s, int col, int row);
void PutChar(TextScreen& s, int col, int row, uint8_t ch);
void PutAttr(TextScreen& s, int col, int row, uint8_t attr);
void PutCell(TextScreen& s, int col, int row, uint8_t ch, uint8_t attr);
uint8_t CharAt(const TextScreen& s, int col, int row);
uint8_t AttrAt(const TextScreen& s, int col, int row);

// Console output: at the text cursor, in the console's text attribute, the cursor moving on.
void ConsoleGoto(TextScreen& s, int col, int row);
void ConsoleWriteChar(TextScreen& s, uint8_t ch);
void ConsoleWrite(TextScreen& s, std::string_view text);
void ConsoleWriteAt(TextScreen& s, int col, int row, std::string_view text);
void ConsoleSetForeground(TextScreen& s, uint8_t colour);
void ConsoleSetBackground(TextScreen& s, uint8_t colour);

// The text of cells [first, last] of a row, characters only (for tests and field read-back).
std::string RowText(const TextScreen& s, int row, int first = 0, int last = kScreenCols - 1);
