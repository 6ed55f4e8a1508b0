// PC attributes as terminal colour pairs and styles.
#include "host/terminal_colours.h"

namespace {

constexpr int kFullPairs = 256;  // one per attribute
// Eight-colour pairs number (background * 8 + foreground) XOR 7, which puts white on black at
// pair 0 (the terminal's default, set to white on black) and leaves 63 pairs for the rest.
constexpr int kEightPairs = 63;

int EightPairOf(int ansi_foreground, int ansi_background) {
    return ((ansi_background & 7) * 8 + (ansi_foreground & 7)) ^ 7;
}

}  // namespace

ColourMode ChooseColourMode(bool has_colours, int colours, int pairs) {
    if (!has_colours) return ColourMode::Mono;
    if (colours >= 16 && pairs > kFullPairs) return ColourMode::Full;
    if (colours >= 8 && pairs > kEightPairs) return ColourMode::Eight;
    return ColourMode::Mono;
}

int PcColourToAnsi(int pc_colour) {
    return (pc_colour & 0x0A) | ((pc_colour & 1) << 2) | ((pc_colour >> 2) & 1);
}

int LastPairOf(ColourMode mode) {
    switch (mode) {
        case ColourMode::Full:
            return kFullPairs;
        case ColourMode::Eight:
            return kEightPairs;
        case ColourMode::Mono:
            return 0;
    }
    return 0;
}

PairColours PairColoursOf(ColourMode mode, int pair) {
    if (mode == ColourMode::Full) {
        const int attr = pair - 1;
        return PairColours{PcColourToAnsi(attr & 0x0F), PcColourToAnsi(attr >> 4)};
    }
    if (mode == ColourMode::Eight) {
        const int combined = pair ^ 7;
        return PairColours{combined & 7, combined >> 3};
    }
    return PairColours{};
}

CellLook CellLookOf(ColourMode mode, uint8_t attr) {
    CellLook look;
    const int foreground = attr & 0x0F;
    const int background = attr >> 4;
    switch (mode) {
        case ColourMode::Full:
            look.pair = attr + 1;
            break;
        case ColourMode::Eight:
            look.pair = EightPairOf(PcColourToAnsi(foreground), PcColourToAnsi(background));
            look.bold = (foreground & 8) != 0;
            break;
        case ColourMode::Mono:
            // A monochrome adapter knows only the low three bits of each colour.
            if ((attr & 0x77) == 0) {
                look.blank = true;
                break;
            }
            look.reverse = (background & 7) == 7;
            look.underline = (foreground & 7) == 1 && (background & 7) == 0;
            look.bold = (foreground & 8) != 0;
            break;
    }
    return look;
}

uint8_t PresentedAttr(ColourMode mode, uint8_t ch, uint8_t attr, uint8_t left_presented) {
    const bool blank = ch == 0x00 || ch == 0x20;
    if (mode == ColourMode::Mono || !blank) return attr;
    if ((left_presented & 0xF0) != (attr & 0xF0)) return attr;
    return left_presented;
}
