// Looking for a text on a screen.
#pragma once

#include <string>

#include "host/text_screen.h"

// Whether the text stands on one of the screen's rows (characters only).
inline bool ScreenShows(const TextScreen& screen, const std::string& text) {
    for (int row = 0; row < screen.rows; ++row) {
        if (RowText(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
}
