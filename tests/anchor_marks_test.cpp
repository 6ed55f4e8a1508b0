// The anchor kernel: every form finds exactly the places whose mark is under the level, in
// order, at every alignment of the span and over its short end.
#include "commands/anchor_marks.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixture_files.h"
#include "support/kernel_levels.h"

namespace {

std::vector<int64_t> ReferencePlaces(const std::vector<uint8_t>& bytes, int64_t from, int64_t count,
                                     int level) {
    std::vector<int64_t> places;
    for (int64_t w = 0; w < count; ++w) {
        const size_t at = static_cast<size_t>(from + w);
        const uint32_t word = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                              static_cast<uint32_t>(bytes[at + 3]) << 24;
        if ((word * kAnchorFactor) >> (32 - level) == 0) places.push_back(w);
    }
    return places;
}

TEST(AnchorMarks, EveryFormFindsThePlacesUnderTheLevel) {
    const std::vector<uint8_t> random = SeededBytes(70000, 21);
    std::vector<uint8_t> zeros(200, 0);  // every place of a run of zeros is an anchor
    for (KernelLevel kernel : RunnableLevels()) {
        for (int level : {1, 4, 8, 12}) {
            for (int64_t from : {0, 1, 3, 17}) {
                for (int64_t count : {0, 5, 31, 32, 33, 1000, 65536}) {
                    std::vector<int64_t> places;
                    FindAnchorPlaces(random.data() + from, count, level, places, kernel);
                    EXPECT_EQ(places, ReferencePlaces(random, from, count, level))
                        << "level " << level << " from " << from << " count " << count;
                }
            }
        }
        std::vector<int64_t> places;
        FindAnchorPlaces(zeros.data(), 100, 12, places, kernel);
        EXPECT_EQ(places.size(), 100u);
    }
}

}  // namespace
