// Modification times of test files, to the nanosecond.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

timespec MTimeOf(const std::string& name);
// Sets the modification time (and the access time to the same value).
void SetMTime(const std::string& name, timespec time);
inline bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
// The time as the file layer keeps it: nanoseconds since 1970.
inline int64_t Nanoseconds(const timespec& time) {
    return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}
