// PC text attributes as terminal colours: which colour pairs to set up and how each cell looks.
//
// A PC attribute has the background in its high nibble (0-15: bright backgrounds are on) and the
// foreground in its low nibble. PC colour numbers list blue before red, ANSI numbers red before
// blue, so bits 0 and 2 swap. Three ways to show them, chosen by what the terminal offers:
//  - Full: 16 colours and at least 257 pairs; pair = attribute + 1, exact colours.
//  - Eight: 8 colours and 64 pairs; colours 8-15 become their dark twin, bright foregrounds bold.
//  - Mono: no colours; background 7 is reverse, foreground 1 on black underline, foreground bit 3
//    bold, and attributes whose colours are all black (00h, 08h) show nothing.
// Everything here is pure, so a test can check it without a terminal.
#pragma once

#include <cstdint>

enum class ColourMode : uint8_t { Full, Eight, Mono };

// How a cell is shown: a colour pair (0: the terminal's default, used only by Mono) and styles.
struct CellLook {
    int pair = 0;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blank = false;  // show a blank whatever the character
    bool operator==(const CellLook&) const = default;
};

// The colours of one pair, in ANSI numbering.
struct PairColours {
    int foreground = 7;
    int background = 0;
    bool operator==(const PairColours&) const = default;
};

// The mode for a terminal with `colours` colours and `pairs` colour pairs.
ColourMode ChooseColourMode(bool has_colours, int colours, int pairs);

// A PC colour number 0-15 as an ANSI colour number 0-15.
int PcColourToAnsi(int pc_colour);

// The highest pair number the mode uses; pairs 1 to it are set up with PairColoursOf.
int LastPairOf(ColourMode mode);
PairColours PairColoursOf(ColourMode mode, int pair);

CellLook CellLookOf(ColourMode mode, uint8_t attr);

// The attribute a cell is presented with. A blank shows only its background, so in the colour
// modes it takes the foreground of the cell presented to its left when the backgrounds agree:
// the terminal then needs no colour change around the blanks between hex pairs. Monochrome
// blanks keep their own attribute, since underline and reverse show on a blank.
uint8_t PresentedAttr(ColourMode mode, uint8_t ch, uint8_t attr, uint8_t left_presented);
