// Names written in a test with "/" between their components, in the form of the system the
// tests run on: "/" stays on POSIX and becomes "\" on Windows, so that one table of names tests
// both.
#pragma once

#include <string>

#include "host/path_style.h"

inline std::string NativeName(std::string name) {
    for (char& c : name) {
        if (c == '/') c = kPathSeparator;
    }
    return name;
}
