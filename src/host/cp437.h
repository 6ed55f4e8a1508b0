// The CP437 glyphs of all 256 byte values, as Unicode code points of display width 1.
//
// 00h and 20h both show as a blank; no entry lies in U+0000-001F, U+007F or U+0080-009F, so no
// byte of a file or a name can reach the terminal as a control character.
#pragma once

#include <cstdint>

char32_t Cp437Glyph(uint8_t byte);
// The byte whose glyph is the code point (ASCII maps to itself); -1 when none.
int Cp437ByteOf(char32_t code_point);
