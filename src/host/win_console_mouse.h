// The Windows console's mouse records as the program's mouse reports.
//
// A MOUSE_EVENT_RECORD tells the buttons held now (dwButtonState: 1 left, 2 right, 4 middle; the
// higher bits, which wine fills with the Shift and Ctrl keys, are masked off) and why it came
// (dwEventFlags). A button that went down since the record before is a press, one that went up
// a release (left, then right, then middle, when several changed at once); the double-click
// flag is one more press of the buttons held. A move into another cell with a button held is a
// motion with that button (the left one before the middle one before the right one); a move
// with no button held, or within the same cell, gives nothing. A turn of the wheel
// (MOUSE_WHEELED) is one WheelUp or WheelDown press per 120 of the signed high word (at least
// one; positive turns away from the user, up); the sideways wheel gives nothing. Positions are
// the record's cells, which are the window's because the host's buffer is the window.
//
// ConsoleMouseState keeps what the reports before told: the decoding needs nothing else.
#pragma once

#include <windows.h>

#include <vector>

#include "host/host_event.h"

struct ConsoleMouseState {
    DWORD buttons = 0;  // the buttons held at the last record, masked
    int col = -1;       // the cell of the last record
    int row = -1;
};

// Appends the reports of the record to *reports.
void AppendMouseReports(ConsoleMouseState& state, const MOUSE_EVENT_RECORD& record,
                        std::vector<MouseReport>* reports);
