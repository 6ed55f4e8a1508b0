// Reading a fuzz target's input, and the failed-check report.
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

uint8_t TakeByte(FuzzBytes& in) { return AtEnd(in) ? 0 : in.data[in.next++]; }

std::vector<uint8_t> TakeBytes(FuzzBytes& in, size_t n) {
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
            keys.push_back(TakeByte(in));
        } else {
            keys.push_back(kFuzzNamedKeys[byte - 0xF0]);
        }
    }
    return keys;
}

void FuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s at %s:%d\n", condition, file, line);
    std::abort();
}
