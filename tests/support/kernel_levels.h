// The levels of the scanning kernels this processor runs, for tests that check every form.
#pragma once

#include <vector>

#include "commands/search_kernels.h"

inline std::vector<KernelLevel> RunnableLevels() {
    std::vector<KernelLevel> levels;
    for (KernelLevel level : {KernelLevel::Portable, KernelLevel::Sse2, KernelLevel::Avx2}) {
        if (KernelLevelSupported(level)) levels.push_back(level);
    }
    return levels;
}
