// The scanning kernels against plain byte-by-byte references, at every level this processor
// runs, over random data with hits planted at every alignment.
#include "commands/search_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/kernel_levels.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives each level a readable name for SCOPED_TRACE, so a failing assertion says which kernel
// produced the wrong result.
const char* LevelName(KernelLevel level) {
    switch (level) {
        case KernelLevel::Portable:
            return "portable";
        case KernelLevel::Sse2:
            return "sse2";
        case KernelLevel::Avx2:
            return "avx2";
    }
    return "?";
}

// Folds only 'a' to 'z', by subtracting 32: 'a' (61h) becomes 'A' (41h), while the neighbours '`'
// (60h) and '{' (7Bh) come back unchanged.
uint8_t Upper(uint8_t x) { return x >= 'a' && x <= 'z' ? static_cast<uint8_t>(x - 32) : x; }

// Compares the pattern with the bytes starting at data; the caller must make sure pattern.size()
// bytes are readable there. Caseless folds only the data side, so the pattern has to arrive in
// upper case, and a lower-case pattern letter can never be equal.
bool NaiveAt(const uint8_t* data, const Bytes& pattern, PatternCase match) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        const uint8_t x = match == PatternCase::Caseless ? Upper(data[i]) : data[i];
        if (x != pattern[i]) return false;
    }
    return true;
}

size_t NaiveFirstMatch(const uint8_t* data, size_t size, const Bytes& pattern, PatternCase m) {
    // Without this check NaiveAt would run zero comparisons and report an empty pattern as a match
    // at 0.
    if (pattern.empty()) return kNotFound;
    // Written as a sum because size - pattern.size() would wrap around for a pattern longer than
    // the data; here the loop simply doesn't run.
    for (size_t p = 0; p + pattern.size() <= size; ++p) {
        if (NaiveAt(data + p, pattern, m)) return p;
    }
    return kNotFound;
}

size_t NaiveLastMatch(const uint8_t* data, size_t size, const Bytes& pattern, PatternCase m) {
    // The length test must come before the subtraction below, which is unsigned and would wrap.
    if (pattern.empty() || pattern.size() > size) return kNotFound;
    // p stays one above the position tried, so the unsigned counter can stop at 0. With size 10
    // and a 3-byte pattern, p runs from 8 down to 1 and tries positions 7 down to 0.
    for (size_t p = size - pattern.size() + 1; p > 0; --p) {
        if (NaiveAt(data + p - 1, pattern, m)) return p - 1;
    }
    return kNotFound;
}

size_t NaiveFirstDifference(const uint8_t* a, const uint8_t* b, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) return i;
    }
    return kNotFound;
}

size_t NaiveLastDifference(const uint8_t* a, const uint8_t* b, size_t size) {
    // Counts one above the index, so that index 0 is still compared and an empty span ends the
    // loop at once.
    for (size_t i = size; i > 0; --i) {
        if (a[i - 1] != b[i - 1]) return i - 1;
    }
    return kNotFound;
}

Bytes RandomBytes(std::mt19937& rng, size_t n) {
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// Bytes from a small alphabet of letters of both cases and their neighbours, so that partial
// and caseless near-matches are everywhere.
Bytes AlphabetBytes(std::mt19937& rng, size_t n) {
    // '@' and '[' enclose the upper-case letters, '`' and '{' the lower-case ones. C1h and E1h
    // differ by 20h just as 'A' and 'a' do, so a fold that ignores the letter range would wrongly
    // join them.
    static constexpr uint8_t kAlphabet[] = {'a', 'A', 'b', 'B',  'z',  'Z',  '@',
                                            '[', '`', '{', 0xC1, 0xE1, 0x00, 0xFF};
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = kAlphabet[rng() % sizeof kAlphabet];
    return bytes;
}

TEST(SearchKernels, DifferencesAtEveryPositionAndAlignment) {
    std::mt19937 rng(7);
    for (KernelLevel level : RunnableLevels()) {
        SCOPED_TRACE(LevelName(level));
        for (size_t size :
             {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 257, 1000}) {
            // The shift moves the start of the span away from the start of the allocation, so the
            // same size is scanned from different alignments.
            for (size_t shift : {0, 1, 3, 15, 31}) {
                // Equal spans first, then one difference planted at each position in turn.
                Bytes a = RandomBytes(rng, size + shift);
                Bytes b = a;
                const uint8_t* pa = a.data() + shift;
                const uint8_t* pb = b.data() + shift;
                ASSERT_EQ(FirstDifference(pa, pb, size, level), kNotFound) << size;
                ASSERT_EQ(LastDifference(pa, pb, size, level), kNotFound) << size;
                for (size_t at = 0; at < size; ++at) {
                    // The XOR value lies between 1 and 255, never 0, so the byte is certain to
                    // change.
                    b[shift + at] ^= static_cast<uint8_t>(1 + rng() % 255);
                    ASSERT_EQ(FirstDifference(pa, pb, size, level), at) << size << " " << shift;
                    ASSERT_EQ(LastDifference(pa, pb, size, level), at) << size << " " << shift;
                    // Restoring the byte keeps exactly one difference in the span, which is why
                    // the first and the last must both equal at.
                    b[shift + at] = a[shift + at];
                }
            }
        }
    }
}

TEST(SearchKernels, SeveralDifferencesGiveTheLowestAndTheHighest) {
    std::mt19937 rng(11);
    for (KernelLevel level : RunnableLevels()) {
        SCOPED_TRACE(LevelName(level));
        for (int round = 0; round < 400; ++round) {
            const size_t size = rng() % 700;
            Bytes a = RandomBytes(rng, size);
            Bytes b = a;
            const int planted = static_cast<int>(rng() % 5);
            // Up to four flips, possibly on the same byte: two flips of 40h cancel out. The
            // expected positions therefore come from the naive scans, not from the planted ones.
            // The size test also keeps the modulo from dividing by zero.
            for (int k = 0; k < planted && size > 0; ++k) b[rng() % size] ^= 0x40;
            ASSERT_EQ(FirstDifference(a.data(), b.data(), size, level),
                      NaiveFirstDifference(a.data(), b.data(), size));
            ASSERT_EQ(LastDifference(a.data(), b.data(), size, level),
                      NaiveLastDifference(a.data(), b.data(), size));
        }
    }
}

// Counts over every size up to a few counter rounds (the vector forms sum their byte counters
// every 255 steps), at every alignment, with few, many and all bytes differing.
TEST(SearchKernels, CountsOfDifferencesAgreeWithTheReference) {
    std::mt19937 rng(5);
    for (KernelLevel level : RunnableLevels()) {
        SCOPED_TRACE(LevelName(level));
        // 4080 is 255 steps of 16 bytes and 16320 is 255 steps of 64, so these sizes and the
        // larger ones reach the point where byte counters must be summed before they overflow.
        for (size_t size : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 127, 128, 129, 4080, 4096, 16320,
                            16385, 40000}) {
            for (size_t shift : {0, 1, 13}) {
                // Roughly one byte in one_in differs: 1 changes every byte and drives the counters
                // to their maximum, while 100000 leaves most spans equal.
                for (unsigned one_in : {1u, 2u, 50u, 100000u}) {
                    Bytes a = RandomBytes(rng, size + shift);
                    Bytes b = a;
                    size_t expected = 0;
                    // Starts at shift because the bytes before it lie outside the compared span
                    // and must not be counted.
                    for (size_t i = shift; i < b.size(); ++i) {
                        if (rng() % one_in == 0) {
                            b[i] ^= static_cast<uint8_t>(1 + rng() % 255);
                            ++expected;
                        }
                    }
                    ASSERT_EQ(CountDifferences(a.data() + shift, b.data() + shift, size, level),
                              expected)
                        << size << " " << shift << " " << one_in;
                }
            }
        }
    }
}

TEST(SearchKernels, MatchesAgreeWithTheReferenceOnRandomData) {
    std::mt19937 rng(3);
    for (KernelLevel level : RunnableLevels()) {
        SCOPED_TRACE(LevelName(level));
        for (int round = 0; round < 3000; ++round) {
            const size_t size = rng() % 400;
            const size_t shift = rng() % 32;
            Bytes data = AlphabetBytes(rng, size + shift);
            const uint8_t* at = data.data() + shift;
            // Lengths run from 1 to 20 and size may be smaller, so patterns that cannot fit are
            // tried too.
            const size_t length = 1 + rng() % 20;
            Bytes pattern = AlphabetBytes(rng, length);
            // Plant the pattern (as some case variant) at a random position most of the time.
            if (size >= length && rng() % 4 != 0) {
                // The size check above keeps this range from wrapping: size 10 and length 3 give
                // positions 0 to 7, the last one ending exactly at the end of the data.
                const size_t where = rng() % (size - length + 1);
                for (size_t i = 0; i < length; ++i) data[shift + where + i] = pattern[i];
            }
            for (PatternCase m : {PatternCase::Exact, PatternCase::Caseless}) {
                // Each mode gets its own copy: Exact searches for the pattern as planted, Caseless
                // for its upper-case form, which the kernels and NaiveAt both expect.
                Bytes wanted = pattern;
                if (m == PatternCase::Caseless) {
                    for (uint8_t& c : wanted) c = Upper(c);
                }
                const SearchPatternSpan span{wanted.data(), wanted.size(), m};
                ASSERT_EQ(FirstMatch(at, size, span, level), NaiveFirstMatch(at, size, wanted, m))
                    << "round " << round;
                ASSERT_EQ(LastMatch(at, size, span, level), NaiveLastMatch(at, size, wanted, m))
                    << "round " << round;
            }
        }
    }
}

TEST(SearchKernels, OnePlantedMatchIsFoundAtEveryPosition) {
    std::mt19937 rng(5);
    const Bytes pattern4 = {0x12, 0x34, 0x56, 0x78};
    const Bytes pattern20 = [] {
        Bytes bytes(20);
        // The bytes A0h to B3h are all distinct, so a planted copy cannot also match at an
        // overlapping position.
        for (size_t i = 0; i < 20; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
        return bytes;
    }();
    for (KernelLevel level : RunnableLevels()) {
        SCOPED_TRACE(LevelName(level));
        for (const Bytes* pattern : {&pattern4, &pattern20}) {
            const size_t size = 300;
            // Data without the pattern's first byte, so the planted copy is the only match.
            Bytes data = RandomBytes(rng, size);
            for (uint8_t& b : data) {
                // Zero is a usable replacement because neither pattern starts with it (12h and
                // A0h).
                if (b == (*pattern)[0]) b = 0;
            }
            const SearchPatternSpan span{pattern->data(), pattern->size(), PatternCase::Exact};
            ASSERT_EQ(FirstMatch(data.data(), size, span, level), kNotFound);
            // Covers the very last fitting position as well: 296 for the 4-byte pattern and 280
            // for the 20-byte one.
            for (size_t where = 0; where + pattern->size() <= size; ++where) {
                // A fresh copy each time, so the pattern planted in the previous step is gone.
                Bytes planted = data;
                std::copy(pattern->begin(), pattern->end(), planted.begin() + where);
                ASSERT_EQ(FirstMatch(planted.data(), size, span, level), where);
                ASSERT_EQ(LastMatch(planted.data(), size, span, level), where);
            }
        }
    }
}

TEST(SearchKernels, CaselessFoldsOnlyAsciiLetters) {
    struct Case {
        std::string data;
        std::string pattern;  // as the engine holds it: upper case already
        // Expected results of FirstMatch and LastMatch; they differ only when the data holds
        // several matches, as in the first case, with hits at 2 and 9.
        size_t first;
        size_t last;
    };
    const std::vector<Case> cases = {
        {"xxHeLLo..hello", "HELLO", 2, 9},
        {"\xE1\xC1", "\xC1", 1, 1},            // bytes above 127 match only themselves
        {"`@{[", "@", 1, 1},                   // 60h is not the lower case of 40h
        {"abc", "aBC", kNotFound, kNotFound},  // a lower-case pattern byte never matches
        {"a[b", "A[B", 0, 0},
        {"", "A", kNotFound, kNotFound},
        {"AB", "ABC", kNotFound, kNotFound},
    };
    for (KernelLevel level : RunnableLevels()) {
        SCOPED_TRACE(LevelName(level));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.data + " / " + c.pattern);
            const auto* data = reinterpret_cast<const uint8_t*>(c.data.data());
            const SearchPatternSpan span{reinterpret_cast<const uint8_t*>(c.pattern.data()),
                                         c.pattern.size(), PatternCase::Caseless};
            // EXPECT rather than ASSERT, so one failing case doesn't hide the results of the
            // others.
            EXPECT_EQ(FirstMatch(data, c.data.size(), span, level), c.first);
            EXPECT_EQ(LastMatch(data, c.data.size(), span, level), c.last);
        }
    }
}

TEST(SearchKernels, AnEmptyPatternNeverMatches) {
    // Parentheses matter here: they give 100 bytes of 'A', while braces would make a vector of two
    // elements.
    const Bytes data(100, 'A');
    for (KernelLevel level : RunnableLevels()) {
        for (PatternCase m : {PatternCase::Exact, PatternCase::Caseless}) {
            // The pointer is valid and its first byte equals the data, so only the zero length can
            // be the reason for kNotFound.
            const SearchPatternSpan span{data.data(), 0, m};
            EXPECT_EQ(FirstMatch(data.data(), data.size(), span, level), kNotFound);
            EXPECT_EQ(LastMatch(data.data(), data.size(), span, level), kNotFound);
        }
    }
}

}  // namespace
