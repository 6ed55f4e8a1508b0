// The chunk kernel: the dispatch, the portable form and the x86-64 vector forms.
#include "commands/difference_chunks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The mask of the bytes that differ among `count` (at most 64) positions.
uint64_t ByteMask(const uint8_t* a, const uint8_t* b, size_t count) {
    uint64_t bits = 0;
    // Widening to 64 bits before the shift matters: the comparison promotes to int, which cannot
    // be shifted by 32 or more. Differences at j = 0 and j = 3 give 1 + 8 = 9.
    for (size_t j = 0; j < count; ++j) bits |= static_cast<uint64_t>(a[j] != b[j]) << j;
    return bits;
}

// Stores the entry always and keeps it only when it holds a difference.
inline size_t Keep(DifferingChunk* out, size_t n, uint64_t start, uint64_t bits) {
    // A slot holding no difference is overwritten by the next chunk. Since n grows by at most one
    // per chunk, the store stays within ChunkCount(size) entries.
    out[n] = DifferingChunk{start, bits};
    return n + (bits != 0 ? 1 : 0);
}

// The chunks from `from` on, as far as a whole chunk reaches, then the short last chunk.
size_t PortableChunks(const uint8_t* a, const uint8_t* b, size_t from, size_t size,
                      DifferingChunk* out, size_t n) {
    size_t i = from;
    for (; i + kChunkBytes <= size; i += kChunkBytes) {
        n = Keep(out, n, i, ByteMask(a + i, b + i, kChunkBytes));
    }
    // Here 1 to 63 bytes remain. With size 130 and from 0, chunks start at 0 and 64, and the last
    // covers 2 bytes at 128.
    if (i < size) n = Keep(out, n, i, ByteMask(a + i, b + i, size - i));
    return n;
}

#if defined(__x86_64__)

// Reads 64 bytes from each pointer, with no alignment needed, so it must be given whole chunks
// only.
uint64_t Sse2Mask(const uint8_t* a, const uint8_t* b) {
    uint64_t equal = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
        equal |=
            static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))))
            << (16 * k);
    }
    return ~equal;
}

size_t Sse2Chunks(const uint8_t* a, const uint8_t* b, size_t size, DifferingChunk* out) {
    size_t n = 0;
    size_t i = 0;
    for (; i + kChunkBytes <= size; i += kChunkBytes) n = Keep(out, n, i, Sse2Mask(a + i, b + i));
    // The portable form takes the tail, continuing at i and n so that the entries stay ascending
    // and without gaps.
    return PortableChunks(a, b, i, size, out, n);
}

__attribute__((target("avx2"))) uint64_t Avx2Mask(const uint8_t* a, const uint8_t* b) {
    const __m256i low = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)));
    const __m256i high =
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32)));
    // The uint32_t cast on the low half is essential: when bytes 31 are equal the int is negative,
    // and sign extension would mark positions 32-63 equal, hiding their differences.
    const uint64_t equal =
        static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
        (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32);
    return ~equal;
}

// Carries the same target as Avx2Mask so that the mask can be inlined into the loop.
__attribute__((target("avx2"))) size_t Avx2Chunks(const uint8_t* a, const uint8_t* b, size_t size,
                                                  DifferingChunk* out) {
    size_t n = 0;
    size_t i = 0;
    for (; i + kChunkBytes <= size; i += kChunkBytes) n = Keep(out, n, i, Avx2Mask(a + i, b + i));
    return PortableChunks(a, b, i, size, out, n);
}

#endif

}  // namespace

size_t FindDifferingChunks(const uint8_t* a, const uint8_t* b, size_t size, DifferingChunk* out,
                           KernelLevel level) {
#if defined(__x86_64__)
    // AVX2 code runs only after the processor check; an unsupported request falls through to the
    // portable form.
    if (level == KernelLevel::Avx2 && KernelLevelSupported(level))
        return Avx2Chunks(a, b, size, out);
    if (level == KernelLevel::Sse2) return Sse2Chunks(a, b, size, out);
#endif
    (void)level;
    return PortableChunks(a, b, 0, size, out, 0);
}
