// Scanning kernels of the search engine: pure functions over byte spans, no state.
//
// Each kernel gives an index into its span, or kNotFound.
//   FirstDifference / LastDifference: the lowest / highest i < size with a[i] != b[i].
//   CountDifferences: how many i < size have a[i] != b[i] (the only kernel that gives a count).
//   FirstMatch / LastMatch: the lowest / highest position p with p + length <= size at which the
//   pattern lies in the data. An exact pattern compares bytes as they are; a caseless one
//   compares the ASCII upper case of each data byte ("a"-"z" become "A"-"Z", every other byte
//   stays) with the pattern byte, so a pattern holding "a"-"z" never matches and bytes above
//   127 match only themselves. A pattern of length 0 never matches.
// Every kernel exists in a portable form and, on x86-64, in SSE2 and AVX2 forms, which give the
// same answers. The level defaults to the best the processor runs (asked at run time); the
// forms are reachable one by one so that tests and benchmarks can check each.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kNotFound = SIZE_MAX;

enum class KernelLevel { Portable, Sse2, Avx2 };

// True when this processor (and this build) runs the level.
bool KernelLevelSupported(KernelLevel level);
// The widest level this processor runs.
KernelLevel BestKernelLevel();

enum class PatternCase { Exact, Caseless };

struct SearchPatternSpan {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    PatternCase match = PatternCase::Exact;
};

size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t size,
                       KernelLevel level = BestKernelLevel());
size_t LastDifference(const uint8_t* a, const uint8_t* b, size_t size,
                      KernelLevel level = BestKernelLevel());
size_t CountDifferences(const uint8_t* a, const uint8_t* b, size_t size,
                        KernelLevel level = BestKernelLevel());
size_t FirstMatch(const uint8_t* data, size_t size, const SearchPatternSpan& pattern,
                  KernelLevel level = BestKernelLevel());
size_t LastMatch(const uint8_t* data, size_t size, const SearchPatternSpan& pattern,
                 KernelLevel level = BestKernelLevel());
