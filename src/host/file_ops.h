// The table of operating-system file calls under the file layer.
//
// The file layer reaches the disk only through a FileOps record, so that a headless test can
// replace one entry (make the third read fail, refuse an open) without touching the program.
// The entries speak in the layer's own terms on every system: 64-bit offsets and sizes, an
// opaque FileHandle, a FileInfo for what the system tells of a file, and a FileFailure (the
// layer's code and the system's words for it) for a call that failed. A call that the system
// interrupted is retried inside the entry; no entry gives an interruption back.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

// The codes of failed file operations. The low ones are the codes callers tell apart; every
// other failure of the system is kOtherErrorBase plus the system's own error number.
constexpr uint16_t kIoNotFound = 2;
constexpr uint16_t kIoPathNotFound = 3;  // a missing folder, a file used as a folder, too long
constexpr uint16_t kIoTooManyFiles = 4;
constexpr uint16_t kIoAccessDenied = 5;  // also a read-only file system, a folder written to
constexpr uint16_t kIoFileNotOpen = 103;
constexpr uint16_t kNotRegularFile = 120;
constexpr uint16_t kIoChangedUnderfoot = 121;  // the name led to another file between checks
constexpr uint16_t kOtherErrorBase = 1000;
// Failures the layer finds itself, numbered as the system's own would be (ENOSPC, EBADF,
// EINVAL), so that each has one code whichever side found it.
constexpr uint16_t kIoDiskFull = kOtherErrorBase + 28;     // a write that wrote nothing
constexpr uint16_t kIoNotWritable = kOtherErrorBase + 9;   // a write to a file open for reading
constexpr uint16_t kIoBadArgument = kOtherErrorBase + 22;  // a negative offset or length

// An open file as the system knows it (a descriptor, a handle); only the entries look inside.
struct FileHandle {
    int64_t value = -1;
    bool operator==(const FileHandle&) const = default;
};

// Pipe: a FIFO or an unnamed pipe, which can be read only once, from its start to its end.
enum class FileKind : uint8_t { Regular, Directory, BlockDevice, Pipe, Other };

// Which file a name or a handle leads to: two are the same file exactly when both parts match.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileInfo {
    FileKind kind = FileKind::Other;
    int64_t size = 0;         // bytes; a block device may say 0 (its end is found by seeking)
    int64_t modified_ns = 0;  // the modification time, in nanoseconds since 1970
    FileIdentity identity;
};

// What a failure means where the layer's rules tell failures apart.
enum class FailureKind : uint8_t {
    Other,
    Missing,     // the name, or a folder on its way, does not exist (or is no folder)
    Directory,   // the name is a folder, which cannot be opened so
    NotRegular,  // a FIFO with no reader or a device with nothing behind it: no file to write
};

struct FileFailure {
    uint16_t code = 0;
    FailureKind kind = FailureKind::Other;
    std::string reason;  // the system's own words ("Permission denied")
};

enum class FileAccess : uint8_t {
    Read,         // an existing file, for reading; the open itself never blocks
    ReadWrite,    // an existing file, for reading and writing; the open itself never blocks
    Replace,      // created, or emptied, for writing
    WriteKeeping  // created, or opened for writing with its bytes kept; never blocks
};

enum class SeekFrom : uint8_t { Start, Current, End };

// The hole entries' answer when no data lies at or after the offset.
constexpr int64_t kNoDataAfter = std::numeric_limits<int64_t>::max();

struct FileOps {
    // Opens the name; none of the opens makes the file the program's controlling terminal or
    // passes it to a program started later.
    std::function<bool(const char* path, FileAccess access, FileHandle* handle,
                       FileFailure* failure)>
        open;
    // The handle is gone afterwards, failure or not.
    std::function<bool(FileHandle handle, FileFailure* failure)> close;
    // Gives the bytes read (0 at the end, fewer than count when fewer came at once) or -1.
    std::function<int64_t(FileHandle handle, void* buffer, int64_t count, FileFailure* failure)>
        read;
    // Gives the bytes written (0 when nothing could be) or -1.
    std::function<int64_t(FileHandle handle, const void* buffer, int64_t count,
                          FileFailure* failure)>
        write;
    // Writes at the offset without moving the handle's position; gives as write does.
    std::function<int64_t(FileHandle handle, const void* buffer, int64_t count, int64_t offset,
                          FileFailure* failure)>
        write_at;
    // Moves the position; gives the new one, or -1.
    std::function<int64_t(FileHandle handle, int64_t offset, SeekFrom from, FileFailure* failure)>
        seek;
    // The first data byte at or after the offset, or the first hole (the file's end counts as
    // one); kNoDataAfter when no data, or no hole, lies there; -1 where the system cannot tell.
    // Apart from seek so that a test can report holes.
    std::function<int64_t(FileHandle handle, int64_t offset)> seek_data;
    std::function<int64_t(FileHandle handle, int64_t offset)> seek_hole;
    std::function<bool(FileHandle handle, FileInfo* info, FileFailure* failure)> info;
    // What the name leads to, links followed.
    std::function<bool(const char* path, FileInfo* info, FileFailure* failure)> info_of_name;
    // Sets the modification time, leaving the access time as it is.
    std::function<bool(FileHandle handle, int64_t modified_ns, FileFailure* failure)> set_modified;
    std::function<bool(FileHandle handle, int64_t length, FileFailure* failure)> truncate;
    // Whether the handle was opened so that it takes writes.
    std::function<bool(FileHandle handle, bool* writable, FileFailure* failure)> takes_writes;
    // Whether the handle is a loop device with a file bound to it (its backing file, as the
    // system's loop status tells it) and which file that is. *bound false, and true given, for
    // a handle that is no loop device or one with no file bound.
    std::function<bool(FileHandle handle, bool* bound, FileIdentity* backing, FileFailure* failure)>
        loop_backing;
    // Reads the source to its end into an unnamed temporary file (in $TMPDIR, or the system's
    // temporary folder when that is unset or empty) that no name leads to and that vanishes
    // with its last handle; gives a handle that reads it from offset 0 and takes no writes.
    // progress hears the bytes copied so far after every piece. A failure (a full disk) leaves
    // no file behind. The source stays open.
    std::function<bool(FileHandle source, const std::function<void(int64_t copied)>& progress,
                       FileHandle* copy, FileFailure* failure)>
        copy_to_unnamed;
    // Opens for reading, once more, the file the handle reads: a new handle with a position of
    // its own, so that reading through one does not move the other.
    std::function<bool(FileHandle handle, FileHandle* fresh, FileFailure* failure)> reopen;
    // The current directory.
    std::function<bool(std::string* directory, FileFailure* failure)> current_directory;
    // Where names carry drive letters (host/path_style.h): the current directory of the drive
    // with letter `drive` ("A"-"Z"), each drive keeping its own; unused elsewhere.
    std::function<bool(char drive, std::string* directory, FileFailure* failure)> drive_directory;
    // The handle of the program's standard output, opened elsewhere.
    std::function<FileHandle()> standard_output;
    // The system's words for a failure code (kIoNotFound to kIoAccessDenied, kOtherErrorBase
    // and above).
    std::function<std::string(uint16_t code)> reason_text;
};

// Offsets and sizes cross the seam as 64 bits on every platform, whatever the system's own
// offset type is (32 bits on some), so that no file is cut at 2 or 4 GiB.
static_assert(sizeof(int64_t) == 8);
static_assert(std::is_same_v<std::invoke_result_t<decltype(FileOps::seek), FileHandle, int64_t,
                                                  SeekFrom, FileFailure*>,
                             int64_t>);
static_assert(std::is_same_v<decltype(FileInfo::size), int64_t>);

// The real calls.
FileOps SystemFileOps();
