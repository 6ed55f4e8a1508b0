// The pieces the portable and the x86 forms of the scanning kernels share.
//
// A pattern is prepared once per call into one rule per byte: data byte x fits pattern byte i
// when (x | fold) == value. Exact bytes have fold 0; a caseless "A"-"Z" has fold 20h and value
// the lower-case letter, which admits exactly the two bytes whose upper case is that letter.
// The vector forms filter on the rules of the first and the last pattern byte and check the
// candidates with PatternAt; they leave the ends of a span to the portable range scans.
#pragma once

#include <cstddef>
#include <cstdint>

#include "commands/search_kernels.h"

struct ByteRule {
    uint8_t fold = 0;
    uint8_t value = 0;
};

struct PreparedPattern {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    bool caseless = false;
    bool never = false;  // no data can match (empty, or a caseless pattern holding "a"-"z")
    ByteRule first;
    ByteRule last;
};

PreparedPattern PreparePattern(const SearchPatternSpan& pattern);
// True when the whole pattern lies at `at` (length bytes readable there).
bool PatternAt(const uint8_t* at, const PreparedPattern& pattern);

// Portable scans over the positions begin .. end - 1 (each with p + length <= the data's size);
// Last* scan from end - 1 down. They give kNotFound when nothing lies there.
size_t FirstMatchIn(const uint8_t* data, size_t begin, size_t end, const PreparedPattern& pattern);
size_t LastMatchIn(const uint8_t* data, size_t begin, size_t end, const PreparedPattern& pattern);
size_t FirstDifferenceIn(const uint8_t* a, const uint8_t* b, size_t begin, size_t end);
size_t LastDifferenceIn(const uint8_t* a, const uint8_t* b, size_t begin, size_t end);
size_t CountDifferencesIn(const uint8_t* a, const uint8_t* b, size_t begin, size_t end);

#if defined(__x86_64__)
size_t FirstDifferenceSse2(const uint8_t* a, const uint8_t* b, size_t size);
size_t LastDifferenceSse2(const uint8_t* a, const uint8_t* b, size_t size);
size_t CountDifferencesSse2(const uint8_t* a, const uint8_t* b, size_t size);
size_t FirstMatchSse2(const uint8_t* data, size_t size, const PreparedPattern& pattern);
size_t LastMatchSse2(const uint8_t* data, size_t size, const PreparedPattern& pattern);
size_t FirstDifferenceAvx2(const uint8_t* a, const uint8_t* b, size_t size);
size_t LastDifferenceAvx2(const uint8_t* a, const uint8_t* b, size_t size);
size_t CountDifferencesAvx2(const uint8_t* a, const uint8_t* b, size_t size);
size_t FirstMatchAvx2(const uint8_t* data, size_t size, const PreparedPattern& pattern);
size_t LastMatchAvx2(const uint8_t* data, size_t size, const PreparedPattern& pattern);
#endif
