// What every fuzz target uses: reading its input front to back, and checking invariants.
//
// A target takes its choices first and its data after them, in order, so that a corpus file can
// be written by hand. A read past the end gives 0 or nothing: every input, however short, is a
// whole case. A failed FUZZ_CHECK prints the condition and its place and aborts; libFuzzer reports
// that as a crash and keeps the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/key_codes.h"

struct FuzzBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t next = 0;  // the first byte not taken yet
};

inline bool AtEnd(const FuzzBytes& in) { return in.next >= in.size; }
uint8_t TakeByte(FuzzBytes& in);
// The next n bytes, fewer at the end.
std::vector<uint8_t> TakeBytes(FuzzBytes& in, size_t n);
// The bytes before the next `stop` byte (which is taken too), or all the rest when there is none.
std::string TakeUntil(FuzzBytes& in, uint8_t stop);

// The rest of the input as keys: a byte below F0h is that character (0 is code 0); F0h-FEh are
// kFuzzNamedKeys in order; FFh b is the character b.
std::vector<KeyCode> TakeKeys(FuzzBytes& in);
constexpr KeyCode kFuzzNamedKeys[15] = {
    key::Esc,   key::Enter, key::Tab, key::ShiftTab, key::Up,  key::Down, key::Backspace, key::Left,
    key::Right, key::Home,  key::End, key::Ins,      key::Del, key::F1,   key::Unknown};

// The length of the valid UTF-8 character at the front of `bytes` (RFC 3629: no overlong form,
// no surrogate, nothing above U+10FFFF) and its code point; 0, and the code point left alone,
// when the front byte starts none. Written apart from the program's decoders, for the targets'
// models.
size_t DecodeUtf8(std::span<const uint8_t> bytes, char32_t* code_point);

[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : FuzzCheckFailed(#condition, __FILE__, __LINE__))
