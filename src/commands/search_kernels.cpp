// Scanning kernels: the level check, the dispatch and the portable forms.
#include "commands/search_kernels.h"

#include <bit>
#include <cstring>

#include "commands/search_kernels_parts.h"

namespace {

// Tells the two helpers below which end of a loaded word holds the byte with the lowest address,
// so that they count zeros from the right side.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The copy through memcpy allows any alignment of the address. Eight bytes must be readable there.
uint64_t LoadWord(const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Index (0-7, in memory order) of the lowest / highest differing byte of a non-zero XOR.
size_t LowestByteOf(uint64_t x) {
    // On a little-endian machine x = 50000h has 16 trailing zeros, and 16 / 8 gives byte 2. A zero
    // x would give 8, an index outside the word.
    return static_cast<size_t>(kLittleEndian ? std::countr_zero(x) : std::countl_zero(x)) / 8;
}
size_t HighestByteOf(uint64_t x) {
    // The same x = 50000h has 45 leading zeros, so 7 - 45 / 8 gives byte 2 again.
    return 7 - static_cast<size_t>(kLittleEndian ? std::countl_zero(x) : std::countr_zero(x)) / 8;
}

bool Fits(uint8_t x, ByteRule rule) { return static_cast<uint8_t>(x | rule.fold) == rule.value; }

ByteRule RuleFor(uint8_t p, bool caseless) {
    // Only letters get the fold bit. "[" (5Bh) and "{" (7Bh) also differ by just 20h, and folding
    // them would make them match each other.
    if (caseless && p >= 'A' && p <= 'Z') return ByteRule{0x20, static_cast<uint8_t>(p | 0x20)};
    return ByteRule{0, p};
}

}  // namespace

PreparedPattern PreparePattern(const SearchPatternSpan& pattern) {
    PreparedPattern prepared;
    // The prepared pattern only borrows the bytes, so the caller's memory must stay valid while it
    // is in use.
    prepared.bytes = pattern.bytes;
    prepared.length = pattern.length;
    prepared.caseless = pattern.match == PatternCase::Caseless;
    prepared.never = pattern.length == 0;
    // Without this flag a caseless "a" would get an exact rule and match a data byte "a". Exact
    // patterns skip the loop because lower-case letters are ordinary bytes to them.
    for (size_t i = 0; i < pattern.length && prepared.caseless; ++i) {
        // The upper case of a data byte is never a lower-case letter.
        if (pattern.bytes[i] >= 'a' && pattern.bytes[i] <= 'z') prepared.never = true;
    }
    // With length 0 there is no first byte and length - 1 would wrap around. The rules then keep
    // their defaults, which the scans never consult because they test never first.
    if (pattern.length > 0) {
        prepared.first = RuleFor(pattern.bytes[0], prepared.caseless);
        prepared.last = RuleFor(pattern.bytes[pattern.length - 1], prepared.caseless);
    }
    return prepared;
}

bool PatternAt(const uint8_t* at, const PreparedPattern& pattern) {
    if (!pattern.caseless) return std::memcmp(at, pattern.bytes, pattern.length) == 0;
    for (size_t i = 0; i < pattern.length; ++i) {
        if (!Fits(at[i], RuleFor(pattern.bytes[i], true))) return false;
    }
    return true;
}

// The limit end counts start positions, not data bytes: the scan may read up to data[end - 1 +
// tail].
size_t FirstMatchIn(const uint8_t* data, size_t begin, size_t end, const PreparedPattern& pattern) {
    if (pattern.never) return kNotFound;
    const size_t tail = pattern.length - 1;
    size_t p = begin;
    while (p < end) {
        if (pattern.first.fold == 0) {
            // An exact first byte: let the library's memchr find the candidates.
            const void* hit = std::memchr(data + p, pattern.first.value, end - p);
            if (hit == nullptr) return kNotFound;
            // Turns the pointer back into an index; the positions skipped over cannot start a
            // match.
            p = static_cast<size_t>(static_cast<const uint8_t*>(hit) - data);
        } else if (!Fits(data[p], pattern.first)) {
            ++p;
            continue;
        }
        // The last byte is a cheap test before the full compare. After a failure the scan moves on
        // by one position only, so overlapping candidates are kept: "aab" in "aaab" fails at 0 and
        // is found at 1.
        if (Fits(data[p + tail], pattern.last) && PatternAt(data + p, pattern)) return p;
        ++p;
    }
    return kNotFound;
}

size_t LastMatchIn(const uint8_t* data, size_t begin, size_t end, const PreparedPattern& pattern) {
    if (pattern.never) return kNotFound;
    const size_t tail = pattern.length - 1;
    // The decrement comes after the test, so the unsigned p cannot wrap when begin is 0.
    for (size_t p = end; p > begin;) {
        --p;
        if (Fits(data[p], pattern.first) && Fits(data[p + tail], pattern.last) &&
            PatternAt(data + p, pattern)) {
            return p;
        }
    }
    return kNotFound;
}

size_t FirstDifferenceIn(const uint8_t* a, const uint8_t* b, size_t begin, size_t end) {
    size_t i = begin;
    // Whole words are read only while they fit before end; the byte loop takes the last 0 to 7
    // bytes.
    for (; i + 8 <= end; i += 8) {
        const uint64_t x = LoadWord(a + i) ^ LoadWord(b + i);
        if (x != 0) return i + LowestByteOf(x);
    }
    for (; i < end; ++i) {
        if (a[i] != b[i]) return i;
    }
    return kNotFound;
}

size_t LastDifferenceIn(const uint8_t* a, const uint8_t* b, size_t begin, size_t end) {
    size_t i = end;
    // Written as begin + 8 because i - 8 would wrap for a short span. The word examined covers
    // bytes i - 8 to i - 1.
    for (; i >= begin + 8; i -= 8) {
        const uint64_t x = LoadWord(a + i - 8) ^ LoadWord(b + i - 8);
        if (x != 0) return i - 8 + HighestByteOf(x);
    }
    while (i > begin) {
        --i;
        if (a[i] != b[i]) return i;
    }
    return kNotFound;
}

size_t CountDifferencesIn(const uint8_t* a, const uint8_t* b, size_t begin, size_t end) {
    // Adding 7Fh to the low seven bits of a byte sets its top bit if any of them is set, and at
    // most reaches FEh, so nothing carries into the next byte. OR-ing x back in covers a byte such
    // as 80h, whose low bits are all zero.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;
    constexpr uint64_t kOnes16 = 0x0001000100010001ULL;
    size_t count = 0;
    size_t i = begin;
    while (i + 8 <= end) {
        // Each byte of `lanes` counts the differences of its lane, for up to 255 words.
        uint64_t lanes = 0;
        // A lane grows by at most 1 per word; a 256th word could overflow it into its neighbour.
        for (int k = 0; k < 255 && i + 8 <= end; ++k, i += 8) {
            const uint64_t x = LoadWord(a + i) ^ LoadWord(b + i);
            // The top bit of each byte is set exactly where x has a byte other than 0.
            lanes += ((((x & kLow7) + kLow7) | x) & ~kLow7) >> 7;
        }
        // Pairs of lanes into four 16-bit sums, then their total in the product's top 16 bits.
        const uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
        // Each pair is at most 510 and all four together at most 2040, so the 16-bit fields of the
        // product do not overflow.
        count += static_cast<size_t>((pairs * kOnes16) >> 48);
    }
    for (; i < end; ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
}

bool KernelLevelSupported(KernelLevel level) {
    switch (level) {
        case KernelLevel::Portable:
            return true;
#if defined(__x86_64__)
        case KernelLevel::Sse2:
            return true;  // part of every x86-64 processor
        case KernelLevel::Avx2:
            return __builtin_cpu_supports("avx2");
#endif
        default:
            return false;
    }
}

KernelLevel BestKernelLevel() {
    if (KernelLevelSupported(KernelLevel::Avx2)) return KernelLevel::Avx2;
    if (KernelLevelSupported(KernelLevel::Sse2)) return KernelLevel::Sse2;
    return KernelLevel::Portable;
}

// A level this processor cannot run falls back to the portable form.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t size, KernelLevel level) {
#if defined(__x86_64__)
    // A caller may name a level itself, so support is checked here too. An unsupported AVX2
    // request goes to the portable scan, not to SSE2.
    if (level == KernelLevel::Avx2 && KernelLevelSupported(level)) {
        return FirstDifferenceAvx2(a, b, size);
    }
    if (level == KernelLevel::Sse2) return FirstDifferenceSse2(a, b, size);
#endif
    (void)level;
    return FirstDifferenceIn(a, b, 0, size);
}

size_t LastDifference(const uint8_t* a, const uint8_t* b, size_t size, KernelLevel level) {
#if defined(__x86_64__)
    if (level == KernelLevel::Avx2 && KernelLevelSupported(level)) {
        return LastDifferenceAvx2(a, b, size);
    }
    if (level == KernelLevel::Sse2) return LastDifferenceSse2(a, b, size);
#endif
    (void)level;
    return LastDifferenceIn(a, b, 0, size);
}

size_t CountDifferences(const uint8_t* a, const uint8_t* b, size_t size, KernelLevel level) {
#if defined(__x86_64__)
    if (level == KernelLevel::Avx2 && KernelLevelSupported(level)) {
        return CountDifferencesAvx2(a, b, size);
    }
    if (level == KernelLevel::Sse2) return CountDifferencesSse2(a, b, size);
#endif
    (void)level;
    return CountDifferencesIn(a, b, 0, size);
}

size_t FirstMatch(const uint8_t* data, size_t size, const SearchPatternSpan& pattern,
                  KernelLevel level) {
    const PreparedPattern prepared = PreparePattern(pattern);
    // The vector forms compute length - 1 and size - tail without checks of their own and rely on
    // this test.
    if (prepared.never || size < prepared.length) return kNotFound;
#if defined(__x86_64__)
    if (level == KernelLevel::Avx2 && KernelLevelSupported(level)) {
        return FirstMatchAvx2(data, size, prepared);
    }
    if (level == KernelLevel::Sse2) return FirstMatchSse2(data, size, prepared);
#endif
    (void)level;
    // A size of 10 and a length of 3 leave 8 start positions, 0 to 7; the last one reads bytes 7
    // to 9.
    return FirstMatchIn(data, 0, size - prepared.length + 1, prepared);
}

size_t LastMatch(const uint8_t* data, size_t size, const SearchPatternSpan& pattern,
                 KernelLevel level) {
    const PreparedPattern prepared = PreparePattern(pattern);
    if (prepared.never || size < prepared.length) return kNotFound;
#if defined(__x86_64__)
    if (level == KernelLevel::Avx2 && KernelLevelSupported(level)) {
        return LastMatchAvx2(data, size, prepared);
    }
    if (level == KernelLevel::Sse2) return LastMatchSse2(data, size, prepared);
#endif
    (void)level;
    return LastMatchIn(data, 0, size - prepared.length + 1, prepared);
}
