// Reading a fuzz target's input, and the failed-check report.
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The Take functions share one position, in.next, which only moves forward, so the order of calls
// decides which bytes each one gets. DecodeUtf8 keeps no position and leaves the caller to advance
// by the length it returns.
uint8_t TakeByte(FuzzBytes& in) { return AtEnd(in) ? 0 : in.data[in.next++]; }

std::vector<uint8_t> TakeBytes(FuzzBytes& in, size_t n) {
    // Testing AtEnd first keeps the subtraction from wrapping; asking for 10 bytes with 3 left
    // takes 3.
    const size_t count = AtEnd(in) ? 0 : std::min(n, in.size - in.next);
    std::vector<uint8_t> bytes(in.data + in.next, in.data + in.next + count);
    in.next += count;
    return bytes;
}

std::string TakeUntil(FuzzBytes& in, uint8_t stop) {
    std::string text;
    while (!AtEnd(in)) {
        const uint8_t byte = in.data[in.next++];
        if (byte == stop) break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::vector<KeyCode> TakeKeys(FuzzBytes& in) {
    std::vector<KeyCode> keys;
    while (!AtEnd(in)) {
        const uint8_t byte = TakeByte(in);
        if (byte < 0xF0) {
            keys.push_back(byte);
        } else if (byte == 0xFF) {
            // FFh as the last input byte still adds a key, code 0, because TakeByte gives 0 at the
            // end.
            keys.push_back(TakeByte(in));
        } else {
            // FFh is handled above, so the index runs from 0 (F0h, Esc) to 14 (FEh, Unknown),
            // exactly the table's range.
            keys.push_back(kFuzzNamedKeys[byte - 0xF0]);
        }
    }
    return keys;
}

size_t DecodeUtf8(std::span<const uint8_t> bytes, char32_t* code_point) {
    if (bytes.empty()) return 0;
    const uint8_t lead = bytes[0];
    size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    // The lead byte alone cannot rule out these cases: E0 9F BF gives 7FFh, below the least 800h;
    // ED A0 80 gives the surrogate D800h; F4 90 80 80 gives 110000h.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code_point = value;
    return length;
}

void FuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s at %s:%d\n", condition, file, line);
    std::abort();
}
