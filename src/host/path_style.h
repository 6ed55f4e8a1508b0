// How the system the program is built for writes path names: with a drive letter and "\\"
// between the components (Windows), or with "/" alone (POSIX). Chosen by the build.
#pragma once

#if defined(_WIN32)
constexpr bool kDriveLetterNames = true;
#else
constexpr bool kDriveLetterNames = false;
#endif

// What stands between the components of a name.
constexpr char kPathSeparator = kDriveLetterNames ? '\\' : '/';
