// Modification times of test files on Windows: FILETIMEs, which keep 100 ns.
#include <windows.h>

#include <stdexcept>

#include "host/utf16_text.h"
#include "support/file_times.h"

namespace {

// FILETIME counts 100 ns from 1601.
constexpr int64_t kTicksOf1970 = 116444736000000000;
// One tick is 100 ns, so a second has ten million.
constexpr int64_t kTicksPerSecond = 10'000'000;

// Opens an existing file for its times alone and throws if it cannot; the caller closes the
// handle. The backup flag lets folders be opened too, and full sharing lets the file be open
// elsewhere.
HANDLE OpenForTimes(const std::string& name, DWORD access) {
    const std::u16string wide = Utf16OfUtf8(name);
    // wchar_t has 16 bits on Windows, so the units carry over one to one, surrogate pairs
    // included.
    const std::wstring text(wide.begin(), wide.end());
    const HANDLE file =
        CreateFileW(text.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + name);
    return file;
}

}  // namespace

timespec MTimeOf(const std::string& name) {
    const HANDLE file = OpenForTimes(name, FILE_READ_ATTRIBUTES);
    FILETIME modified{};
    const bool got = GetFileTime(file, nullptr, nullptr, &modified) != 0;
    // Closed before the check, so the throw does not leak the handle.
    CloseHandle(file);
    if (!got) throw std::runtime_error("GetFileTime failed: " + name);
    const int64_t ticks =
        static_cast<int64_t>((static_cast<uint64_t>(modified.dwHighDateTime) << 32) |
                             modified.dwLowDateTime) -
        kTicksOf1970;
    timespec time{};
    time.tv_sec = static_cast<time_t>(ticks / kTicksPerSecond);
    // The rest of the division is in ticks: 15,000,000 ticks give 1 s and 500,000,000 ns.
    time.tv_nsec = static_cast<long>(ticks % kTicksPerSecond) * 100;
    return time;
}

void SetMTime(const std::string& name, timespec time) {
    const HANDLE file = OpenForTimes(name, FILE_WRITE_ATTRIBUTES);
    // The reverse of MTimeOf; nanoseconds below a full 100 are dropped, so 250 ns is stored as
    // 200.
    const auto ticks = static_cast<uint64_t>(int64_t{time.tv_sec} * kTicksPerSecond +
                                             time.tv_nsec / 100 + kTicksOf1970);
    const FILETIME stamp{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    // The null leaves the creation time alone; access and modification time both get the stamp.
    const bool set = SetFileTime(file, nullptr, &stamp, &stamp) != 0;
    CloseHandle(file);
    if (!set) throw std::runtime_error("SetFileTime failed: " + name);
}
