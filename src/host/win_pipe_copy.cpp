// A pipe copied to a temporary file, and files opened again for reading, over Win32.
//
// The copy goes into a file of the temporary folder (GetTempPathW: TMP, TEMP, or the user's
// own) made with FILE_FLAG_DELETE_ON_CLOSE, so that it vanishes with its last handle, whichever
// way the program ends; it is hidden and marked temporary. The handle given back reads it from
// offset 0 and was opened for reading only. A failed copy (a full disk) closes, and so deletes,
// the file.
#include "host/win_pipe_copy.h"

#include <windows.h>

#include <vector>

#include "host/win_file_ops.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kPiece = 1 << 20;

HANDLE Win(FileHandle handle) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle.value));
}
FileHandle Handle(HANDLE handle) {
    return FileHandle{static_cast<int64_t>(reinterpret_cast<intptr_t>(handle))};
}

bool FailedNow(FileFailure* failure, DWORD error) {
    *failure = FailureOfWin32Error(error);
    return false;
}

HANDLE CreateTemporary() {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"zrv", 0, name) == 0) {
        return INVALID_HANDLE_VALUE;
    }
    // GetTempFileNameW made the file; it is opened again to be deleted on its last close.
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                       nullptr);
}

// Reads the source to its end into the file; a pipe whose writer is gone ends it.
bool CopyAll(HANDLE source, HANDLE file, const std::function<void(int64_t)>& progress,
             DWORD* error) {
    std::vector<char> piece(kPiece);
    int64_t copied = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, piece.data(), kPiece, &got, nullptr)) {
            const DWORD failed = GetLastError();
            if (failed == ERROR_BROKEN_PIPE || failed == ERROR_HANDLE_EOF) return true;
            *error = failed;
            return false;
        }
        if (got == 0) return true;
        DWORD written = 0;
        if (!WriteFile(file, piece.data(), got, &written, nullptr) || written != got) {
            *error =
                written != got && GetLastError() == NO_ERROR ? ERROR_DISK_FULL : GetLastError();
            return false;
        }
        copied += got;
        if (progress) progress(copied);
    }
}

}  // namespace

bool ReopenForReading(FileHandle handle, FileHandle* fresh, FileFailure* failure) {
    const HANDLE opened = ReOpenFile(Win(handle), GENERIC_READ, kShareAll, 0);
    if (opened == INVALID_HANDLE_VALUE) return FailedNow(failure, GetLastError());
    *fresh = Handle(opened);
    return true;
}

bool CopyToTemporaryFile(FileHandle source, const std::function<void(int64_t)>& progress,
                         FileHandle* copy, FileFailure* failure) {
    const HANDLE file = CreateTemporary();
    if (file == INVALID_HANDLE_VALUE) return FailedNow(failure, GetLastError());
    DWORD error = 0;
    FileHandle reader;
    if (!CopyAll(Win(source), file, progress, &error)) {
        CloseHandle(file);
        return FailedNow(failure, error);
    }
    if (!ReopenForReading(Handle(file), &reader, failure)) {
        CloseHandle(file);
        return false;
    }
    CloseHandle(file);
    *copy = reader;
    return true;
}
