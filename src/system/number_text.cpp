// Number texts.
#include "system/number_text.h"

// Builds hex text by using each four-bit value as an index into one shared digit table, and
// upper-cases text bytewise.
static constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string HexByte(uint8_t value) {
    return std::string{kHexDigits[value >> 4], kHexDigits[value & 15]};
}

std::string HexLong(uint32_t value) { return HexDigitsOf(value, 8); }

std::string HexDigitsOf(uint64_t value, int digits) {
    std::string text(static_cast<size_t>(digits), '0');
    // Filled from the right, since the lowest four bits come off first: 0x1A3 gives "01A3" for 4
    // digits, "A3" for 2.
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<size_t>(i)] = kHexDigits[value & 15];
        value >>= 4;
    }
    return text;
}

std::string UpperText(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(UpperByte(static_cast<uint8_t>(c)));
    return upper;
}
