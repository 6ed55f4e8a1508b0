// The anchor kernel: the portable form and the x86-64 AVX2 form.
#include "commands/anchor_marks.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Appends without clearing, and `from` lets the AVX2 form reuse it for a single block and for the
// tail.
void PortablePlaces(const uint8_t* bytes, int64_t from, int64_t count, int level,
                    std::vector<int64_t>& places) {
    for (int64_t w = from; w < count; ++w) {
        if (AnchorAt(AnchorMark(bytes + w), level)) places.push_back(w);
    }
}

#if defined(__x86_64__)

// Places w..w+31: the load at w + r holds the words of places w + r + 4k, k = 0..7.
__attribute__((target("avx2"))) void Avx2Places(const uint8_t* bytes, int64_t count, int level,
                                                std::vector<int64_t>& places) {
    const __m256i factor = _mm256_set1_epi32(static_cast<int>(kAnchorFactor));
    // Same test as AnchorAt, as a mask: level 3 gives 0xE0000000, and a mark is an anchor when
    // none of those bits is set.
    const __m256i top = _mm256_set1_epi32(static_cast<int>(~uint32_t{0} << (32 - level)));
    const __m256i zero = _mm256_setzero_si256();
    int64_t w = 0;
    // The last load (r = 3) ends at byte w + 34, at most count + 2, so it stays within the count +
    // 3 bytes the caller must supply.
    for (; w + 32 <= count; w += 32) {
        __m256i any = zero;
        for (int r = 0; r < 4; ++r) {
            const __m256i words =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + w + r));
            const __m256i marks = _mm256_mullo_epi32(words, factor);
            any = _mm256_or_si256(any, _mm256_cmpeq_epi32(_mm256_and_si256(marks, top), zero));
        }
        // The four loads interleave their places, so the block is scanned again in order, which
        // keeps the list ascending.
        if (!_mm256_testz_si256(any, any)) [[unlikely]] {
            PortablePlaces(bytes, w, w + 32, level, places);
        }
    }
    PortablePlaces(bytes, w, count, level, places);
}

#endif

}  // namespace

uint32_t AnchorMark(const uint8_t* place) {
    uint32_t word = 0;
    std::memcpy(&word, place, sizeof word);
    return word * kAnchorFactor;
}

void FindAnchorPlaces(const uint8_t* bytes, int64_t count, int level, std::vector<int64_t>& places,
                      KernelLevel kernel) {
    // Cleared here because both forms only append.
    places.clear();
#if defined(__x86_64__)
    // Without CPU support the AVX2 instructions would fault, so the portable form runs instead.
    if (kernel == KernelLevel::Avx2 && KernelLevelSupported(kernel)) {
        Avx2Places(bytes, count, level, places);
        return;
    }
#endif
    (void)kernel;
    PortablePlaces(bytes, 0, count, level, places);
}
