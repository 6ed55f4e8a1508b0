// Modification times of test files, to the nanosecond.
#pragma once

#include <ctime>
#include <string>

timespec MTimeOf(const std::string& name);
// Sets the modification time (and the access time to the same value).
void SetMTime(const std::string& name, timespec time);
inline bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
