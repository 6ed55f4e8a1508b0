// The descriptors this process holds, to tell that nothing was left open.
#pragma once

#include <filesystem>

inline int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}
