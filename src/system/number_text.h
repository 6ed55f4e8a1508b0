// Number texts: hex digits of bytes and offsets, and the upper-case copy of a text.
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
