// The chunk kernel against a byte-by-byte reference, at every level this processor runs:
// spans of every short length, differences at every position and alignment, every density.
#include "commands/difference_chunks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/kernel_levels.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<DifferingChunk> Reference(const uint8_t* a, const uint8_t* b, size_t size) {
    std::vector<DifferingChunk> chunks;
    for (size_t start = 0; start < size; start += kChunkBytes) {
        DifferingChunk chunk{start, 0};
        for (size_t j = 0; j < kChunkBytes && start + j < size; ++j) {
            if (a[start + j] != b[start + j]) chunk.bits |= uint64_t{1} << j;
        }
        if (chunk.bits != 0) chunks.push_back(chunk);
    }
    return chunks;
}

std::vector<DifferingChunk> Found(const uint8_t* a, const uint8_t* b, size_t size,
                                  KernelLevel level) {
    std::vector<DifferingChunk> out(ChunkCount(size) + 1);
    const size_t n = FindDifferingChunks(a, b, size, out.data(), level);
    EXPECT_LE(n, ChunkCount(size));
    out.resize(n);
    return out;
}

// Every differing position of spans of 0 to 200 bytes, each at an offset of 0 to 7 bytes from
// the buffers' start (the loads are unaligned).
TEST(DifferenceChunks, EveryPositionOfEveryShortSpan) {
    for (KernelLevel level : RunnableLevels()) {
        SCOPED_TRACE(static_cast<int>(level));
        for (size_t shift = 0; shift < 8; ++shift) {
            for (size_t size = 0; size <= 200; ++size) {
                Bytes a(size + shift, 0x5A);
                Bytes b = a;
                EXPECT_TRUE(Found(a.data() + shift, b.data() + shift, size, level).empty());
                for (size_t p = 0; p < size; ++p) {
                    b[shift + p] = 0xA5;
                    const auto want = Reference(a.data() + shift, b.data() + shift, size);
                    ASSERT_EQ(Found(a.data() + shift, b.data() + shift, size, level), want)
                        << "size " << size << " position " << p;
                    b[shift + p] = 0x5A;
                }
            }
        }
    }
}

// Random spans with differences from none to everywhere; bytes beyond the span that differ
// are never reported.
TEST(DifferenceChunks, EveryDensityOnRandomData) {
    std::mt19937 rng(2024);
    const size_t size = (size_t{1} << 16) + 37;
    for (KernelLevel level : RunnableLevels()) {
        for (int per_mille : {0, 1, 10, 100, 500, 999, 1000}) {
            SCOPED_TRACE(per_mille);
            Bytes a(size + 64), b(size + 64);
            for (size_t i = 0; i < a.size(); ++i) {
                a[i] = static_cast<uint8_t>(rng());
                const bool differs = static_cast<int>(rng() % 1000) < per_mille;
                b[i] = differs ? static_cast<uint8_t>(a[i] ^ (1 + rng() % 255)) : a[i];
            }
            for (size_t i = size; i < a.size(); ++i) b[i] = static_cast<uint8_t>(~a[i]);
            EXPECT_EQ(Found(a.data(), b.data(), size, level), Reference(a.data(), b.data(), size));
        }
    }
}

}  // namespace
