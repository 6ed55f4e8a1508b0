// PC attributes as terminal colours in the full, eight-colour and monochrome modes.
#include "host/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(TerminalColours, ModeFollowsWhatTheTerminalOffers) {
    EXPECT_EQ(ChooseColourMode(true, 256, 65536), ColourMode::Full);  // xterm-256color
    EXPECT_EQ(ChooseColourMode(true, 16, 257), ColourMode::Full);
    EXPECT_EQ(ChooseColourMode(true, 16, 256), ColourMode::Eight);  // one pair short
    EXPECT_EQ(ChooseColourMode(true, 8, 64), ColourMode::Eight);    // xterm, screen, linux
    EXPECT_EQ(ChooseColourMode(true, 8, 63), ColourMode::Mono);
    EXPECT_EQ(ChooseColourMode(false, 0, 0), ColourMode::Mono);  // xterm-mono, vt100
}

TEST(TerminalColours, RedAndBlueSwapPlaces) {
    // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey, +8 bright.
    // ANSI: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white.
    const int ansi_of_pc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(PcColourToAnsi(pc), ansi_of_pc[pc]) << pc;
}

struct FullCase {
    uint8_t attr;
    int fg;
    int bg;
};

TEST(TerminalColours, FullModeHasOnePairPerAttribute) {
    // As the scheme's attributes show in a 256-colour terminal.
    const FullCase cases[] = {
        {0x1E, 11, 4},  // bright yellow on blue
        {0x3E, 11, 6},  // bright yellow on cyan
        {0x8B, 14, 8},  // bright cyan on dark grey (bright background)
        {0x4F, 15, 1},  // bright white on red
        {0x70, 0, 7},   // black on grey
        {0x07, 7, 0},   // grey on black
        {0x30, 0, 6},   // black on cyan
        {0xFF, 15, 15}, {0x00, 0, 0},
    };
    for (const FullCase& c : cases) {
        const CellLook look = CellLookOf(ColourMode::Full, c.attr);
        EXPECT_EQ(look, (CellLook{c.attr + 1})) << std::hex << int(c.attr);
        EXPECT_EQ(PairColoursOf(ColourMode::Full, look.pair), (PairColours{c.fg, c.bg}))
            << std::hex << int(c.attr);
    }
    EXPECT_EQ(LastPairOf(ColourMode::Full), 256);
}

TEST(TerminalColours, EightColourModeFoldsBrightColours) {
    std::set<int> pairs_used;
    for (int attr = 0; attr < 256; ++attr) {
        const CellLook look = CellLookOf(ColourMode::Eight, static_cast<uint8_t>(attr));
        SCOPED_TRACE(testing::Message() << "attribute " << std::hex << attr);
        ASSERT_GE(look.pair, 0);
        ASSERT_LE(look.pair, LastPairOf(ColourMode::Eight));
        const PairColours colours = PairColoursOf(ColourMode::Eight, look.pair);
        const PairColours expected{PcColourToAnsi(attr & 7), PcColourToAnsi((attr >> 4) & 7)};
        if (look.pair == 0) {
            // Pair 0 is the default colours, which the host sets to white on black.
            EXPECT_EQ(expected, (PairColours{7, 0}));
        } else {
            EXPECT_EQ(colours, expected);
        }
        EXPECT_EQ(look.bold, (attr & 8) != 0);
        EXPECT_FALSE(look.underline || look.reverse || look.blank);
        pairs_used.insert(look.pair);
    }
    EXPECT_EQ(pairs_used.size(), 64u);  // every colour combination, pair 0 included
    EXPECT_EQ(CellLookOf(ColourMode::Eight, 0x1E),
              (CellLook{CellLookOf(ColourMode::Eight, 0x16).pair, true}));
}

struct MonoCase {
    uint8_t attr;
    CellLook look;
};

TEST(TerminalColours, MonochromeShowsStylesOnly) {
    const MonoCase cases[] = {
        {0x07, {}},
        {0x0F, {.bold = true}},
        {0x70, {.reverse = true}},
        {0x78, {.bold = true, .reverse = true}},
        {0x01, {.underline = true}},
        {0x09, {.bold = true, .underline = true}},
        {0x71, {.reverse = true}},  // underline only on black
        {0x00, {.blank = true}},
        {0x08, {.blank = true}},
        {0x80, {.blank = true}},
    };
    for (const MonoCase& c : cases) {
        EXPECT_EQ(CellLookOf(ColourMode::Mono, c.attr), c.look) << std::hex << int(c.attr);
    }
    EXPECT_EQ(LastPairOf(ColourMode::Mono), 0);
}

}  // namespace

TEST(PresentedAttr, BlanksTakeTheLeftForegroundOnlyWhereItCannotShow) {
    struct Case {
        ColourMode mode;
        uint8_t ch, attr, left, presented;
    };
    const Case cases[] = {
        {ColourMode::Full, ' ', 0x17, 0x1B, 0x1B},   // separator beside a byte: same background
        {ColourMode::Full, 0x00, 0x17, 0x1E, 0x1E},  // NUL shows as a blank too
        {ColourMode::Full, 'A', 0x17, 0x1B, 0x17},   // a character keeps its colour
        {ColourMode::Full, ' ', 0x17, 0x3B, 0x17},   // another background
        {ColourMode::Eight, ' ', 0x17, 0x1E, 0x1E},
        {ColourMode::Mono, ' ', 0x01, 0x07, 0x01},  // underline shows on a blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PresentedAttr(c.mode, c.ch, c.attr, c.left), c.presented) << int(c.ch);
    }
}
