// Cell access and console output on the emulated text screen.
#include "host/text_screen.h"

#include <algorithm>
#include <string>

// Keeps a text screen as one row-major array of character and attribute cells, kScreenCols to a
// row. Reads and writes of cells go through one bounds check, so a position outside the screen
// reads as a blank and drops what is written. The console calls build on this, with the cursor and
// current attribute held in the screen itself.
TextScreen MakeTextScreen(int rows) {
    TextScreen s;
    s.rows = std::clamp(rows, 1, kMaxScreenRows);
    s.cells.assign(static_cast<size_t>(s.rows) * kScreenCols, Cell{});
    return s;
}

bool CellInside(const TextScreen& s, int col, int row) {
    // The size test also covers a screen whose rows and cells disagree, such as one with no cells
    // assigned yet.
    return col >= 0 && col < kScreenCols && row >= 0 && row < s.rows &&
           static_cast<size_t>(row + 1) * kScreenCols <= s.cells.size();
}

static Cell* CellPtr(TextScreen& s, int col, int row) {
    if (!CellInside(s, col, row)) return nullptr;
    return &s.cells[static_cast<size_t>(row) * kScreenCols + col];
}

Cell CellAt(const TextScreen& s, int col, int row) {
    if (!CellInside(s, col, row)) return Cell{' ', 0};
    return s.cells[static_cast<size_t>(row) * kScreenCols + col];
}

void PutChar(TextScreen& s, int col, int row, uint8_t ch) {
    if (Cell* c = CellPtr(s, col, row)) c->ch = ch;
}

void PutAttr(TextScreen& s, int col, int row, uint8_t attr) {
    if (Cell* c = CellPtr(s, col, row)) c->attr = attr;
}

void PutCell(TextScreen& s, int col, int row, uint8_t ch, uint8_t attr) {
    if (Cell* c = CellPtr(s, col, row)) *c = Cell{ch, attr};
}

uint8_t CharAt(const TextScreen& s, int col, int row) { return CellAt(s, col, row).ch; }
uint8_t AttrAt(const TextScreen& s, int col, int row) { return CellAt(s, col, row).attr; }

void ConsoleGoto(TextScreen& s, int col, int row) {
    s.cursor_col = col;
    s.cursor_row = row;
}

// Control codes are stored as cells like other bytes. Nothing scrolls: past the last row the
// cursor moves on and the writes are dropped.
void ConsoleWriteChar(TextScreen& s, uint8_t ch) {
    PutCell(s, s.cursor_col, s.cursor_row, ch, s.text_attr);
    ++s.cursor_col;
    if (s.cursor_col >= kScreenCols) {
        s.cursor_col = 0;
        ++s.cursor_row;
    }
}

void ConsoleWrite(TextScreen& s, std::string_view text) {
    for (char c : text) ConsoleWriteChar(s, static_cast<uint8_t>(c));
}

void ConsoleWriteAt(TextScreen& s, int col, int row, std::string_view text) {
    ConsoleGoto(s, col, row);
    ConsoleWrite(s, text);
}

void ConsoleSetForeground(TextScreen& s, uint8_t colour) {
    s.text_attr = static_cast<uint8_t>((s.text_attr & 0xF0) | (colour & 0x0F));
}

void ConsoleSetBackground(TextScreen& s, uint8_t colour) {
    // Background is the high four bits: colour 1 over 07h gives 17h.
    s.text_attr = static_cast<uint8_t>((s.text_attr & 0x0F) | ((colour & 0x0F) << 4));
}

// `last` is included; columns outside the screen come back as spaces.
std::string RowText(const TextScreen& s, int row, int first, int last) {
    std::string text;
    for (int c = first; c <= last; ++c) text.push_back(static_cast<char>(CharAt(s, c, row)));
    return text;
}
