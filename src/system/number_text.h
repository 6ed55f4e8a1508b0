// Number texts: hex digits of bytes and offsets, hex digit tests, and the upper-case copy of a
// text.
#pragma once

#include <cstdint>
#include <string>

std::string HexByte(uint8_t value);
// Eight digits of a 32-bit value.
std::string HexLong(uint32_t value);
// The low `digits` hex digits of a 64-bit value, most significant first.
std::string HexDigitsOf(uint64_t value, int digits);
// Only a-z change.
std::string UpperText(const std::string& text);
inline uint8_t UpperByte(uint8_t b) { return (b >= 'a' && b <= 'z') ? b - 32 : b; }
// 0-9, A-F and a-f.
inline bool IsHexDigit(uint8_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}
// The value of a hex digit of either case (0 for anything else).
inline int HexDigitValue(uint8_t ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return 0;
}
