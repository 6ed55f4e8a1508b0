// The SSE2 and AVX2 forms of the scanning kernels (x86-64 only).
//
// SSE2 is part of every x86-64 processor; the AVX2 functions carry their own target attribute
// and are only called after the processor said it runs them. The difference kernels compare
// 64 (SSE2) or 128 (AVX2) bytes per step and look closer only at a step that holds a
// difference; the count kernel adds up equal bytes in byte-wide counters and sums them every
// 255 steps. The match kernels test the first and the last pattern byte at 32 or 64
// positions per step and check the whole pattern only where both fit. The portable range
// scans finish the ends of every span.
#if defined(__x86_64__)

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "commands/search_kernels_parts.h"

namespace {

// Positions whose bit is set in a 16-lane mask of equal bytes are those that differ.
uint32_t Sse2DifferenceBits(const uint8_t* a, const uint8_t* b) {
    const __m128i eq = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    // The mask fills only the low 16 bits, so the inversion sets the upper 16 as well. They must
    // be cleared, or equal blocks would look different to callers that test for zero.
    return ~static_cast<uint32_t>(_mm_movemask_epi8(eq)) & 0xFFFFu;
}

// Bit k set when position at + k fits both the first and the last byte rule (16 positions).
uint32_t Sse2CandidateBits(const uint8_t* at, size_t tail, __m128i first_fold, __m128i first_value,
                           __m128i last_fold, __m128i last_value) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // Lane k holds the byte where the pattern's last byte would fall if it started at at + k. The
    // load reaches at + tail + 15, which the callers' loop bounds must keep inside the data.
    const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + tail));
    // This is the test x | fold == value done on 16 lanes at once; for an exact byte the fold is 0
    // and the OR changes nothing.
    const __m128i fits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(head, first_fold), first_value),
                                       _mm_cmpeq_epi8(_mm_or_si128(end, last_fold), last_value));
    return static_cast<uint32_t>(_mm_movemask_epi8(fits));
}

__attribute__((target("avx2"))) uint32_t Avx2DifferenceBits(const uint8_t* a, const uint8_t* b) {
    const __m256i eq = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
    // All 32 bits stand for lanes here, so the inverted mask needs no trimming as the 16-lane form
    // does.
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(eq));
}

__attribute__((target("avx2"))) uint32_t Avx2CandidateBits(const uint8_t* at, size_t tail,
                                                           __m256i first_fold, __m256i first_value,
                                                           __m256i last_fold, __m256i last_value) {
    // Works like the SSE2 form for 32 positions; the second load reaches at + tail + 31.
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i end = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + tail));
    const __m256i fits =
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(head, first_fold), first_value),
                         _mm256_cmpeq_epi8(_mm256_or_si256(end, last_fold), last_value));
    // The result is unsigned because callers widen it to 64 bits: a signed mask with lane 31 set
    // would spread ones over the upper half.
    return static_cast<uint32_t>(_mm256_movemask_epi8(fits));
}

// The lowest / highest candidate of the mask that holds the whole pattern, else kNotFound.
size_t CheckLowestFirst(const uint8_t* data, size_t base, uint64_t bits,
                        const PreparedPattern& pattern) {
    // Bit k stands for position base + k, so taking bits from the low end tries positions in
    // rising order and the first full match is the lowest one.
    while (bits != 0) {
        const size_t p = base + static_cast<size_t>(std::countr_zero(bits));
        if (PatternAt(data + p, pattern)) return p;
        // Clears the lowest set bit: 1010b & 1001b leaves 1000b. The loop thus runs once per
        // candidate, not once per position.
        bits &= bits - 1;
    }
    return kNotFound;
}

size_t CheckHighestFirst(const uint8_t* data, size_t base, uint64_t bits,
                         const PreparedPattern& pattern) {
    while (bits != 0) {
        // For bits = 1010b there are 60 leading zeros, so top is 3. The loop condition keeps out
        // zero, for which top would be -1.
        const int top = 63 - std::countl_zero(bits);
        const size_t p = base + static_cast<size_t>(top);
        if (PatternAt(data + p, pattern)) return p;
        // The one must be 64 bits wide, since top can reach 63 in the AVX2 scan.
        bits &= ~(uint64_t{1} << top);
    }
    return kNotFound;
}

}  // namespace

size_t FirstDifferenceSse2(const uint8_t* a, const uint8_t* b, size_t size) {
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        // All ones is the neutral start for the AND below; a lane stays FFh only if it is equal in
        // all four vectors of the step.
        __m128i all = _mm_set1_epi8(-1);
        for (size_t k = 0; k < 64; k += 16) {
            all = _mm_and_si128(
                all, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + k)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + k))));
        }
        // The combined mask no longer tells which vector held the difference, so a step that fails
        // this test is compared again, vector by vector from the lowest.
        if (_mm_movemask_epi8(all) == 0xFFFF) continue;
        for (size_t k = 0; k < 64; k += 16) {
            const uint32_t bits = Sse2DifferenceBits(a + i + k, b + i + k);
            // A first difference at byte 37 of the step shows up at k = 32 as bit 5, giving i +
            // 37.
            if (bits != 0) return i + k + static_cast<size_t>(std::countr_zero(bits));
        }
    }
    // Fewer than 64 bytes remain. If none do, the range is empty and the scan gives kNotFound.
    return FirstDifferenceIn(a, b, i, size);
}

size_t LastDifferenceSse2(const uint8_t* a, const uint8_t* b, size_t size) {
    // Bytes from i upwards are already known to be equal; the steps are cut from the end of the
    // span, so any odd remainder lies at its start.
    size_t i = size;
    for (; i >= 64; i -= 64) {
        const size_t base = i - 64;
        __m128i all = _mm_set1_epi8(-1);
        for (size_t k = 0; k < 64; k += 16) {
            all = _mm_and_si128(
                all,
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + base + k)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + base + k))));
        }
        if (_mm_movemask_epi8(all) == 0xFFFF) continue;
        // The vectors are taken from the highest down to find the last difference first. The
        // decrement inside the body lets k reach 0 without wrapping.
        for (size_t k = 64; k > 0;) {
            k -= 16;
            const uint32_t bits = Sse2DifferenceBits(a + base + k, b + base + k);
            // 31 minus the leading zeros is the index of the highest set bit: bits 28h has 26
            // leading zeros, which gives 5.
            if (bits != 0) return base + k + 31 - static_cast<size_t>(std::countl_zero(bits));
        }
    }
    return LastDifferenceIn(a, b, 0, i);
}

// Equal bytes give -1 per lane of a compare: subtracting the compares from a byte counter
// counts the equal bytes of up to 255 steps, and a sum of absolute differences adds the lanes.
size_t CountDifferencesSse2(const uint8_t* a, const uint8_t* b, size_t size) {
    size_t equal = 0;
    size_t i = 0;
    while (i + 16 <= size) {
        // For 5000 bytes the first round takes 255 steps (4080 bytes), the second 57 steps (912
        // bytes), and 8 bytes are left to the portable count. More than 255 steps could wrap a
        // lane from 255 to 0 and lose 256 equal bytes.
        const size_t steps = std::min<size_t>(255, (size - i) / 16);
        // The counters start from zero in each round because the previous round's total has
        // already gone into equal.
        __m128i lanes = _mm_setzero_si128();
        for (size_t k = 0; k < steps; ++k, i += 16) {
            lanes = _mm_sub_epi8(
                lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
        }
        // Against zero, the sum of absolute differences is the plain sum of the bytes: each 64-bit
        // half receives the total of its eight lanes, at most 2040.
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        // The low half is read directly; the unpack moves the high half down so that it can be
        // read the same way.
        equal += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    // i is now the number of bytes the vector loop covered, so i - equal is its count of
    // differences: 96 bytes with 93 equal ones give 3. The bytes from i on are counted separately.
    return (i - equal) + CountDifferencesIn(a, b, i, size);
}

size_t FirstMatchSse2(const uint8_t* data, size_t size, const PreparedPattern& pattern) {
    // Needs a length of at least 1 and a size of at least that length, which FirstMatch checks
    // before it calls; otherwise the subtractions here would wrap.
    const size_t tail = pattern.length - 1;
    const size_t count = size - tail;  // positions 0 .. count - 1
    // The rules are spread over all lanes once, before the loop. The casts only suit the
    // intrinsic's signed parameter and keep the bits.
    const __m128i first_fold = _mm_set1_epi8(static_cast<char>(pattern.first.fold));
    const __m128i first_value = _mm_set1_epi8(static_cast<char>(pattern.first.value));
    const __m128i last_fold = _mm_set1_epi8(static_cast<char>(pattern.last.fold));
    const __m128i last_value = _mm_set1_epi8(static_cast<char>(pattern.last.value));
    size_t i = 0;
    // The bound counts positions, yet it also covers the loads: the furthest byte read is i + 31 +
    // tail, at most count - 1 + tail, which is size - 1.
    for (; i + 32 <= count; i += 32) {
        // Positions i to i + 15 fill bits 0 to 15 and the next 16 positions fill bits 16 to 31, so
        // bit order equals position order.
        const uint64_t bits =
            Sse2CandidateBits(data + i, tail, first_fold, first_value, last_fold, last_value) |
            (Sse2CandidateBits(data + i + 16, tail, first_fold, first_value, last_fold, last_value)
             << 16);
        if (bits == 0) continue;
        // A candidate may still fail in the middle, as "axc" does for the pattern "abc". If no
        // candidate holds, the scan goes on with the next step.
        const size_t hit = CheckLowestFirst(data, i, bits, pattern);
        if (hit != kNotFound) return hit;
    }
    // Up to 31 positions are left, too few for a full step.
    return FirstMatchIn(data, i, count, pattern);
}

size_t LastMatchSse2(const uint8_t* data, size_t size, const PreparedPattern& pattern) {
    const size_t tail = pattern.length - 1;
    const __m128i first_fold = _mm_set1_epi8(static_cast<char>(pattern.first.fold));
    const __m128i first_value = _mm_set1_epi8(static_cast<char>(pattern.first.value));
    const __m128i last_fold = _mm_set1_epi8(static_cast<char>(pattern.last.fold));
    const __m128i last_value = _mm_set1_epi8(static_cast<char>(pattern.last.value));
    size_t i = size - tail;  // positions below i are still to be scanned
    for (; i >= 32; i -= 32) {
        const size_t base = i - 32;
        // The block below i is tested as a whole; its bits again rise with the position, so the
        // highest set bit is the candidate nearest the end.
        const uint64_t bits =
            Sse2CandidateBits(data + base, tail, first_fold, first_value, last_fold, last_value) |
            (Sse2CandidateBits(data + base + 16, tail, first_fold, first_value, last_fold,
                               last_value)
             << 16);
        if (bits == 0) continue;
        // Later blocks lie lower in the data, so the first full match found here is already the
        // last one in the span.
        const size_t hit = CheckHighestFirst(data, base, bits, pattern);
        if (hit != kNotFound) return hit;
    }
    // The positions left over are those at the start, 0 to i - 1.
    return LastMatchIn(data, 0, i, pattern);
}

__attribute__((target("avx2"))) size_t FirstDifferenceAvx2(const uint8_t* a, const uint8_t* b,
                                                           size_t size) {
    size_t i = 0;
    for (; i + 128 <= size; i += 128) {
        __m256i all = _mm256_set1_epi8(-1);
        for (size_t k = 0; k < 128; k += 32) {
            all = _mm256_and_si256(
                all,
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i + k)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i + k))));
        }
        // With all 32 lanes equal the mask has every bit set, which reads as -1 in the signed
        // result.
        if (_mm256_movemask_epi8(all) == -1) continue;
        for (size_t k = 0; k < 128; k += 32) {
            const uint32_t bits = Avx2DifferenceBits(a + i + k, b + i + k);
            if (bits != 0) return i + k + static_cast<size_t>(std::countr_zero(bits));
        }
    }
    // Up to three more single vectors are taken here, so that the portable scan gets at most 31
    // bytes rather than 127.
    for (; i + 32 <= size; i += 32) {
        const uint32_t bits = Avx2DifferenceBits(a + i, b + i);
        if (bits != 0) return i + static_cast<size_t>(std::countr_zero(bits));
    }
    return FirstDifferenceIn(a, b, i, size);
}

__attribute__((target("avx2"))) size_t LastDifferenceAvx2(const uint8_t* a, const uint8_t* b,
                                                          size_t size) {
    size_t i = size;
    for (; i >= 128; i -= 128) {
        const size_t base = i - 128;
        __m256i all = _mm256_set1_epi8(-1);
        for (size_t k = 0; k < 128; k += 32) {
            all = _mm256_and_si256(
                all, _mm256_cmpeq_epi8(
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + base + k)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + base + k))));
        }
        if (_mm256_movemask_epi8(all) == -1) continue;
        // As in the SSE2 form, the four vectors are searched again from the top down, because the
        // combined mask has lost their order.
        for (size_t k = 128; k > 0;) {
            k -= 32;
            const uint32_t bits = Avx2DifferenceBits(a + base + k, b + base + k);
            if (bits != 0) return base + k + 31 - static_cast<size_t>(std::countl_zero(bits));
        }
    }
    // Handles what is left below the 128-byte steps, still from the high end, and must come after
    // them to keep the highest difference first.
    for (; i >= 32; i -= 32) {
        const uint32_t bits = Avx2DifferenceBits(a + i - 32, b + i - 32);
        // i - 32 is the start of the vector and 31 minus the leading zeros the lane within it; a
        // mask with only bit 31 set gives i - 1.
        if (bits != 0) return i - 32 + 31 - static_cast<size_t>(std::countl_zero(bits));
    }
    return LastDifferenceIn(a, b, 0, i);
}

__attribute__((target("avx2"))) size_t CountDifferencesAvx2(const uint8_t* a, const uint8_t* b,
                                                            size_t size) {
    size_t equal = 0;
    size_t i = 0;
    while (i + 64 <= size) {
        // Each step covers 64 bytes but adds at most 1 to any lane, since the two 32-byte halves
        // have their own counters. The limit of 255 steps therefore holds here too, for up to
        // 16320 bytes a round.
        const size_t steps = std::min<size_t>(255, (size - i) / 64);
        __m256i lanes_a = _mm256_setzero_si256();
        __m256i lanes_b = _mm256_setzero_si256();
        for (size_t k = 0; k < steps; ++k, i += 64) {
            lanes_a = _mm256_sub_epi8(
                lanes_a,
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
            lanes_b = _mm256_sub_epi8(
                lanes_b, _mm256_cmpeq_epi8(
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i + 32)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i + 32))));
        }
        // Each sum of absolute differences yields four 64-bit totals; adding the two registers
        // merges both counters lane by lane.
        const __m256i sums = _mm256_add_epi64(_mm256_sad_epu8(lanes_a, _mm256_setzero_si256()),
                                              _mm256_sad_epu8(lanes_b, _mm256_setzero_si256()));
        // Folds the upper two totals onto the lower two, which leaves two 64-bit values to read
        // out as in the SSE2 form.
        const __m128i half =
            _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        equal += static_cast<size_t>(_mm_cvtsi128_si64(half)) +
                 static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half)));
    }
    return (i - equal) + CountDifferencesIn(a, b, i, size);
}

__attribute__((target("avx2"))) size_t FirstMatchAvx2(const uint8_t* data, size_t size,
                                                      const PreparedPattern& pattern) {
    const size_t tail = pattern.length - 1;
    // The number of start positions; as in the SSE2 form, FirstMatch has made sure that it is at
    // least 1.
    const size_t count = size - tail;
    const __m256i first_fold = _mm256_set1_epi8(static_cast<char>(pattern.first.fold));
    const __m256i first_value = _mm256_set1_epi8(static_cast<char>(pattern.first.value));
    const __m256i last_fold = _mm256_set1_epi8(static_cast<char>(pattern.last.fold));
    const __m256i last_value = _mm256_set1_epi8(static_cast<char>(pattern.last.value));
    size_t i = 0;
    // The furthest byte loaded is i + 63 + tail, which stays at or below size - 1 as long as i +
    // 64 <= count.
    for (; i + 64 <= count; i += 64) {
        // The upper mask is widened to 64 bits before the shift, because shifting a 32-bit value
        // by 32 is undefined in C++.
        const uint64_t bits =
            Avx2CandidateBits(data + i, tail, first_fold, first_value, last_fold, last_value) |
            (uint64_t{Avx2CandidateBits(data + i + 32, tail, first_fold, first_value, last_fold,
                                        last_value)}
             << 32);
        if (bits == 0) continue;
        const size_t hit = CheckLowestFirst(data, i, bits, pattern);
        if (hit != kNotFound) return hit;
    }
    return FirstMatchIn(data, i, count, pattern);
}

__attribute__((target("avx2"))) size_t LastMatchAvx2(const uint8_t* data, size_t size,
                                                     const PreparedPattern& pattern) {
    const size_t tail = pattern.length - 1;
    const __m256i first_fold = _mm256_set1_epi8(static_cast<char>(pattern.first.fold));
    const __m256i first_value = _mm256_set1_epi8(static_cast<char>(pattern.first.value));
    const __m256i last_fold = _mm256_set1_epi8(static_cast<char>(pattern.last.fold));
    const __m256i last_value = _mm256_set1_epi8(static_cast<char>(pattern.last.value));
    // Positions from i upwards are finished; i falls by 64 per step and the loop stops before it
    // could wrap.
    size_t i = size - tail;
    for (; i >= 64; i -= 64) {
        const size_t base = i - 64;
        const uint64_t bits =
            Avx2CandidateBits(data + base, tail, first_fold, first_value, last_fold, last_value) |
            (uint64_t{Avx2CandidateBits(data + base + 32, tail, first_fold, first_value, last_fold,
                                        last_value)}
             << 32);
        if (bits == 0) continue;
        // Within the block the highest candidate is checked first, and blocks come in falling
        // order, so the first full match is the answer.
        const size_t hit = CheckHighestFirst(data, base, bits, pattern);
        if (hit != kNotFound) return hit;
    }
    // The portable scan takes the remaining 0 to 63 lowest positions and gives kNotFound if they
    // hold no match either.
    return LastMatchIn(data, 0, i, pattern);
}

#endif  // __x86_64__
