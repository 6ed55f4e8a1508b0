// The engine's one current search target, kept for the whole run.
#pragma once

#include <array>
#include <cstdint>

enum class BytePredicate { None, ExactPattern, CaselessPattern, DifferentByte };

constexpr int kMaxPatternLength = 20;

struct SearchTarget {
    BytePredicate kind = BytePredicate::None;
    int PatternLength = 0;
    std::array<uint8_t, kMaxPatternLength> SearchPattern{};
    std::array<uint8_t, kMaxPatternLength> TypedPattern{};
    int TypedLength = 0;
    bool TargetUnset = true;
    bool SearchFromCursor = true;
    bool SearchBackward = false;
    int64_t LastHit = 0;
    int ActiveField = 1;  // the search box's field: 1 hex, 0 characters
};
