// The real Win32 calls behind FileOps: handles as handles, Win32 error codes turned into the
// layer's failures, the handle's file information turned into FileInfo.
//
// Names are UTF-8 inside the program and opened by their UTF-16 text. A file opened for reading
// lets others read, write and delete it (deny none); one opened to be written lets others only
// read it (deny write); an open refused for access (5) or for sharing (32) is tried once more
// letting others read and write, the Windows form of the PC's compatibility retry. Only a disk
// file or a folder counts as one (GetFileType): a device (NUL, CON, COM1) or a pipe is Other,
// so the layer refuses it before reading a byte. Positions and sizes are 64-bit throughout
// (SetFilePointerEx, the handle's 64-bit size); stamps are FILETIMEs, kept to their 100 ns.
// The identity of a file is its volume's serial number and its 64-bit file index.
#include "host/win_file_ops.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "host/file_ops.h"
#include "host/utf16_text.h"

namespace {

// FILETIME counts 100 ns from 1601; the layer counts nanoseconds from 1970.
constexpr int64_t kFileTimeOf1970 = 116444736000000000;
constexpr int64_t kNanosecondsPerTick = 100;
// One ReadFile or WriteFile moves at most this much.
constexpr int64_t kLargestTransfer = int64_t{1} << 30;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kShareRead = FILE_SHARE_READ;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE Win(FileHandle handle) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle.value));
}
FileHandle Handle(HANDLE handle) {
    return FileHandle{static_cast<int64_t>(reinterpret_cast<intptr_t>(handle))};
}

std::wstring WideName(const char* path) {
    const std::u16string text = Utf16OfUtf8(path);
    return std::wstring(text.begin(), text.end());
}

uint16_t CodeOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return kIoNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return kIoPathNotFound;
        case ERROR_TOO_MANY_OPEN_FILES:
            return kIoTooManyFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return kIoAccessDenied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return kIoDiskFull;
        case ERROR_NEGATIVE_SEEK:
        case ERROR_INVALID_PARAMETER:
            return kIoBadArgument;
        default:
            // Codes beyond what the layer's 16 bits hold are told as the general failure.
            return static_cast<uint16_t>(kOtherErrorBase +
                                         std::min<DWORD>(error, 0xFFFF - kOtherErrorBase));
    }
}

FailureKind KindOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_DIRECTORY:
            return FailureKind::Missing;
        case ERROR_PIPE_BUSY:
        case ERROR_NOT_READY:
            return FailureKind::NotRegular;
        default:
            return FailureKind::Other;
    }
}

// The system's words for a Win32 error, without the line end it ends them with.
std::string SystemWords(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string words;
    for (DWORD i = 0; i < length; ++i) words.push_back(static_cast<char16_t>(text[i]));
    if (text != nullptr) LocalFree(text);
    while (!words.empty() && (words.back() == u'\n' || words.back() == u'\r' ||
                              words.back() == u' ' || words.back() == u'.')) {
        words.pop_back();
    }
    if (words.empty()) return "Error " + std::to_string(error);
    return Utf8OfUtf16(words);
}

// Stores the failure of the last call; gives the value a failed call gives.
template <typename Result>
Result Failed(FileFailure* failure, Result result) {
    *failure = FailureOfWin32Error(GetLastError());
    return result;
}

int64_t NanosecondsOf(FILETIME time) {
    const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                               time.dwLowDateTime);
    return (ticks - kFileTimeOf1970) * kNanosecondsPerTick;
}

FILETIME FileTimeOf(int64_t nanoseconds) {
    // Floor division: a time before 1970 keeps its place too.
    int64_t ticks = nanoseconds / kNanosecondsPerTick;
    if (nanoseconds % kNanosecondsPerTick < 0) --ticks;
    const auto value = static_cast<uint64_t>(ticks + kFileTimeOf1970);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFF), static_cast<DWORD>(value >> 32)};
}

// The sharing an open lets others have, and its retry's.
DWORD SharingOf(FileAccess access) { return access == FileAccess::Read ? kShareAll : kShareRead; }

struct OpenWay {
    DWORD desired;
    DWORD disposition;
};
OpenWay WayOf(FileAccess access) {
    switch (access) {
        case FileAccess::Read:
            return OpenWay{GENERIC_READ, OPEN_EXISTING};
        case FileAccess::ReadWrite:
            return OpenWay{GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING};
        case FileAccess::Replace:
            return OpenWay{GENERIC_WRITE, CREATE_ALWAYS};
        case FileAccess::WriteKeeping:
            return OpenWay{GENERIC_WRITE, OPEN_ALWAYS};
    }
    return OpenWay{GENERIC_READ, OPEN_EXISTING};
}

bool IsDirectoryName(const std::wstring& name) {
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Open(const char* path, FileAccess access, FileHandle* handle, FileFailure* failure) {
    const std::wstring name = WideName(path);
    const OpenWay way = WayOf(access);
    HANDLE opened = CreateFileW(name.c_str(), way.desired, SharingOf(access), nullptr,
                                way.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
            opened = CreateFileW(name.c_str(), way.desired, kShareReadWrite, nullptr,
                                 way.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        }
    }
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        *failure = FailureOfWin32Error(error);
        // A folder refuses an open for data with access denied.
        if (error == ERROR_ACCESS_DENIED && IsDirectoryName(name))
            failure->kind = FailureKind::Directory;
        return false;
    }
    *handle = Handle(opened);
    return true;
}

int64_t Read(FileHandle handle, void* buffer, int64_t count, FileFailure* failure) {
    DWORD got = 0;
    const auto asked = static_cast<DWORD>(std::min(count, kLargestTransfer));
    if (!ReadFile(Win(handle), buffer, asked, &got, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
        *failure = FailureOfWin32Error(error);
        return -1;
    }
    return got;
}

int64_t Write(FileHandle handle, const void* buffer, int64_t count, FileFailure* failure) {
    DWORD written = 0;
    const auto asked = static_cast<DWORD>(std::min(count, kLargestTransfer));
    if (!WriteFile(Win(handle), buffer, asked, &written, nullptr))
        return Failed(failure, int64_t{-1});
    return written;
}

int64_t Seek(FileHandle handle, int64_t offset, SeekFrom from, FileFailure* failure) {
    const DWORD method = from == SeekFrom::Start ? FILE_BEGIN
                         : from == SeekFrom::End ? FILE_END
                                                 : FILE_CURRENT;
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(Win(handle), distance, &position, method))
        return Failed(failure, int64_t{-1});
    return position.QuadPart;
}

// A write at an offset through a handle without overlapped I/O moves the handle's position,
// so the position is put back afterwards.
int64_t WriteAt(FileHandle handle, const void* buffer, int64_t count, int64_t offset,
                FileFailure* failure) {
    const int64_t position = Seek(handle, 0, SeekFrom::Current, failure);
    if (position < 0) return -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD written = 0;
    const auto asked = static_cast<DWORD>(std::min(count, kLargestTransfer));
    const bool wrote = WriteFile(Win(handle), buffer, asked, &written, &at) != 0;
    const DWORD error = GetLastError();
    FileFailure ignored;
    Seek(handle, position, SeekFrom::Start, &ignored);
    if (!wrote) {
        *failure = FailureOfWin32Error(error);
        return -1;
    }
    return written;
}

bool Info(FileHandle handle, FileInfo* info, FileFailure* failure) {
    const DWORD type = GetFileType(Win(handle));
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return Failed(failure, false);
        // Neither a pipe (a named pipe, or a FIFO as wine opens it, whose reads would wait) nor a
        // device (NUL, CON, COM1) is a file the layer takes: both are refused before a byte is
        // read or waited for.
        *info = FileInfo{};
        return true;
    }
    BY_HANDLE_FILE_INFORMATION about{};
    if (!GetFileInformationByHandle(Win(handle), &about)) return Failed(failure, false);
    FileInfo found;
    found.kind = (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Directory
                                                                          : FileKind::Regular;
    found.size = static_cast<int64_t>((static_cast<uint64_t>(about.nFileSizeHigh) << 32) |
                                      about.nFileSizeLow);
    found.modified_ns = NanosecondsOf(about.ftLastWriteTime);
    found.identity =
        FileIdentity{about.dwVolumeSerialNumber,
                     (static_cast<uint64_t>(about.nFileIndexHigh) << 32) | about.nFileIndexLow};
    *info = found;
    return true;
}

// Opened for no data at all (folders too), which neither waits on a device nor takes a pipe's
// instance from its server, only to be looked at.
bool InfoOfName(const char* path, FileInfo* info, FileFailure* failure) {
    const std::wstring name = WideName(path);
    const HANDLE opened = CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return Failed(failure, false);
    const bool looked = Info(Handle(opened), info, failure);
    CloseHandle(opened);
    return looked;
}

// SetFileTime needs FILE_WRITE_ATTRIBUTES, which a handle opened for reading lacks: a second
// handle to the same file gets it.
bool SetModified(FileHandle handle, int64_t modified_ns, FileFailure* failure) {
    const HANDLE stamping = ReOpenFile(Win(handle), FILE_WRITE_ATTRIBUTES, kShareAll, 0);
    if (stamping == INVALID_HANDLE_VALUE) return Failed(failure, false);
    const FILETIME modified = FileTimeOf(modified_ns);
    const bool set = SetFileTime(stamping, nullptr, nullptr, &modified) != 0;
    const DWORD error = GetLastError();
    CloseHandle(stamping);
    if (!set) *failure = FailureOfWin32Error(error);
    return set;
}

bool Truncate(FileHandle handle, int64_t length, FileFailure* failure) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    if (!SetFileInformationByHandle(Win(handle), FileEndOfFileInfo, &end, sizeof end)) {
        return Failed(failure, false);
    }
    return true;
}

// A write of no bytes is refused exactly when the handle was not opened for writing.
bool TakesWrites(FileHandle handle, bool* writable, FileFailure* failure) {
    DWORD written = 0;
    if (WriteFile(Win(handle), "", 0, &written, nullptr)) {
        *writable = true;
        return true;
    }
    if (GetLastError() == ERROR_ACCESS_DENIED) {
        *writable = false;
        return true;
    }
    return Failed(failure, false);
}

bool CurrentDirectory(std::string* directory, FileFailure* failure) {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return Failed(failure, false);
    std::wstring text(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, text.data());
    if (length == 0 || length >= needed) return Failed(failure, false);
    *directory = Utf8OfUtf16(std::u16string(text.begin(), text.begin() + length));
    return true;
}

// A drive's own current directory: the full name of the drive alone ("D:") is it.
bool DriveDirectory(char drive, std::string* directory, FileFailure* failure) {
    const wchar_t name[] = {static_cast<wchar_t>(drive), L':', L'\0'};
    const DWORD needed = GetFullPathNameW(name, 0, nullptr, nullptr);
    if (needed == 0) return Failed(failure, false);
    std::wstring text(needed, L'\0');
    const DWORD length = GetFullPathNameW(name, needed, text.data(), nullptr);
    if (length == 0 || length >= needed) return Failed(failure, false);
    *directory = Utf8OfUtf16(std::u16string(text.begin(), text.begin() + length));
    return true;
}

// The Win32 error a failure code stands for.
DWORD ErrorOfCode(uint16_t code) {
    switch (code) {
        case kIoNotFound:
            return ERROR_FILE_NOT_FOUND;
        case kIoPathNotFound:
            return ERROR_PATH_NOT_FOUND;
        case kIoTooManyFiles:
            return ERROR_TOO_MANY_OPEN_FILES;
        case kIoAccessDenied:
            return ERROR_ACCESS_DENIED;
        case kIoDiskFull:
            return ERROR_DISK_FULL;
        case kIoNotWritable:
            return ERROR_ACCESS_DENIED;
        case kIoBadArgument:
            return ERROR_INVALID_PARAMETER;
        default:
            return code - kOtherErrorBase;
    }
}

}  // namespace

FileFailure FailureOfWin32Error(DWORD error) {
    return FileFailure{CodeOf(error), KindOf(error), SystemWords(error)};
}

FileOps SystemFileOps() {
    FileOps ops;
    ops.open = Open;
    ops.close = [](FileHandle handle, FileFailure* failure) {
        return CloseHandle(Win(handle)) != 0 || Failed(failure, false);
    };
    ops.read = Read;
    ops.write = Write;
    ops.write_at = WriteAt;
    ops.seek = Seek;
    // Holes are not looked up: every byte may be data.
    ops.seek_data = [](FileHandle, int64_t) -> int64_t { return -1; };
    ops.seek_hole = ops.seek_data;
    ops.info = Info;
    ops.info_of_name = InfoOfName;
    ops.set_modified = SetModified;
    ops.truncate = Truncate;
    ops.takes_writes = TakesWrites;
    // No pipe is taken (above), so none is copied; nothing else is opened again by its handle.
    ops.reopen = [](FileHandle, FileHandle*, FileFailure* failure) {
        *failure = FailureOfWin32Error(ERROR_NOT_SUPPORTED);
        return false;
    };
    // No loop devices on Windows.
    ops.loop_backing = [](FileHandle, bool* bound, FileIdentity*, FileFailure*) {
        *bound = false;
        return true;
    };
    ops.current_directory = CurrentDirectory;
    ops.drive_directory = DriveDirectory;
    ops.standard_output = [] { return Handle(GetStdHandle(STD_OUTPUT_HANDLE)); };
    ops.reason_text = [](uint16_t code) { return SystemWords(ErrorOfCode(code)); };
    return ops;
}
