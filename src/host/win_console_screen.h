// The program's text screen as the Windows console's cells.
//
// A console cell is a CHAR_INFO: a UTF-16 character and an attribute word whose low byte has
// the PC's bit order (FOREGROUND_BLUE 1, GREEN 2, RED 4, INTENSITY 8, the same for the
// background from 10h; 80h a bright background, as the program wants it, never a blink). So a
// cell's attribute byte goes over unchanged and its character becomes its CP437 glyph (00h a
// blank, 01h-1Fh and 7Fh the PC's pictures), every one a single UTF-16 unit.
//
// ChangedRowRuns tells which rows must go out: the runs of consecutive rows in which any cell
// differs from the screen shown last, or every row when nothing is known of what is shown (the
// first present, a repaint, a screen of another height). Each run then goes out as one
// WriteConsoleOutputW of kScreenCols x its rows cells (RunCells). Only the screen's own rows are
// looked at, at most `rows_shown` of them (the window's).
//
// CursorInfoOf gives the console's cursor for the screen's shape: hidden, a line of 25 per cent
// of the cell, or the whole cell.
#pragma once

#include <windows.h>

#include <vector>

#include "host/text_screen.h"

struct ConsoleRowRun {
    int first_row = 0;
    int rows = 0;
    bool operator==(const ConsoleRowRun&) const = default;
};

constexpr DWORD kLineCursorSize = 25;
constexpr DWORD kBlockCursorSize = 100;

CHAR_INFO CharInfoOf(Cell cell);
// `shown` is nullptr when nothing is known of what the console shows.
std::vector<ConsoleRowRun> ChangedRowRuns(const TextScreen& screen, const TextScreen* shown,
                                          int rows_shown);
// The cells of the run's rows, row by row.
std::vector<CHAR_INFO> RunCells(const TextScreen& screen, ConsoleRowRun run);
CONSOLE_CURSOR_INFO CursorInfoOf(CursorShape shape);
