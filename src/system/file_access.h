// File access: the program's only road to the disk.
//
// Every operation that fails stores a code in FileLayer::IoResult; one that succeeds leaves it
// alone. FetchIoResult gives the code and resets it to 0, so an error nobody fetched waits for
// the next fetch. No failure ever leaves IoResult at 0. The codes callers meet (host/file_ops.h):
//   2 not found; 3 missing directory, not a directory, name too long; 4 too many open files;
//   5 access denied, read-only file system, is a directory; 103 operation on a closed DiskFile;
//   kNotRegularFile for a name that is no regular file or block device (mode 0 refuses it);
//   kOtherErrorBase + the system's number for every other error. IoReasonText gives the
// system's words for a code.
// Offsets, sizes and counts are 64-bit. All calls go through FileLayer::ops (replaceable).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/file_ops.h"

// Why the last OpenFile refused its name, so that a message can say so: the name not existing,
// the name's kind when that was what was refused, the name changing between the look and the
// open, or another refusal of the system. reason holds the system's words when it was the
// system that refused (for a folder too, when the open itself met it). Kind None after an open
// that succeeded.
enum class OpenRefusalKind : uint8_t {
    None,
    Missing,
    Directory,
    NotRegularFile,
    Changed,
    SystemError,
    CopyFailed  // a FIFO or pipe that could not be read whole into its copy (a full disk)
};

struct OpenRefusal {
    OpenRefusalKind kind = OpenRefusalKind::None;
    std::string reason;
    bool operator==(const OpenRefusal&) const = default;
};

struct FileLayer {
    uint16_t IoResult = 0;
    OpenRefusal LastRefusal;
    FileOps ops = SystemFileOps();
    // Told the bytes read so far while a FIFO or pipe is copied (done false), and once more when
    // the copy has ended, well or not (done true). Empty: nothing is told.
    std::function<void(int64_t copied, bool done)> pipe_progress;
};

struct DiskFile {
    FileHandle handle;
    bool is_open = false;
    bool is_block_device = false;
    // The handle reads the unnamed copy of a FIFO or pipe, never the name: the name cannot be
    // opened again, and the copy takes no writes.
    bool is_pipe_copy = false;
    // The handle reads a FIFO or pipe itself, once, in order: no seek, no second open.
    bool is_pipe_stream = false;
    // Bytes of such a stream read ahead (ReadAhead) that ReadInOrder gives before reading on.
    std::string read_ahead;
    std::string full_name;  // the name exactly as passed to OpenFile
};

// The modification time of a file, kept with full precision. valid is false when it could not
// be read (GetFileStamp's failure gives the zero stamp).
struct FileStamp {
    int64_t modified_ns = 0;
    bool valid = false;
};

// Both valid and the same to the nanosecond.
inline bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.valid && b.valid && a.modified_ns == b.modified_ns;
}

enum class OpenMode {
    Read = 0,
    Write = 1,
    ReadWrite = 2,
    WriteKeeping = 3,
    ReadCopyingPipe = 4,
    ReadStreamingPipe = 5
};

// The system's words for a failure code: for the codes of the system's failures its own text,
// "not a regular file" for kNotRegularFile, "error" for any other code of the layer.
std::string IoReasonText(const FileLayer& layer, uint16_t code);

// Gives IoResult and resets it to 0.
uint16_t FetchIoResult(FileLayer& layer);

// Opens a file. Read: refuses anything but a regular file or a block device, opens without
// blocking and without taking a controlling terminal, and refuses if the file changed between
// the look at the name and the open. Write: create or replace. ReadWrite: an existing file.
// ReadWrite, like Read, takes only a regular file or a block device. WriteKeeping: create, or
// open for writing keeping the bytes it holds (so that a caller can look at what the name led to
// before it empties it with TruncateFile); the open never blocks nor takes a controlling
// terminal, and anything but a regular file (a FIFO, a device) is refused with kNotRegularFile,
// a folder with kIoAccessDenied. A record still open is closed first. Gives 0 on success, else
// the code; it does not touch IoResult (callers store the code). LastRefusal tells why it
// refused (None on success).
// ReadCopyingPipe: as Read, but a FIFO or pipe is taken too: opened without blocking (a FIFO
// that no one has opened for writing then reads as empty), read once to its end into an unnamed
// temporary file (telling pipe_progress), closed, and the record reads the copy from then on
// (is_pipe_copy). A copy that fails is refused with kind CopyFailed and the system's code and
// words, with nothing left behind.
// ReadStreamingPipe: as ReadCopyingPipe, but the FIFO or pipe is kept as it is, unread: the record
// reads it itself (is_pipe_stream), once, from its start, through ReadAhead and ReadInOrder.
uint16_t OpenFile(FileLayer& layer, const std::string& name, DiskFile& file, OpenMode mode);

// Opens for reading once more the file an open record reads, with a position of its own: the
// way to a pipe's copy, which has no name. Gives 0 or the code, as OpenFile does.
uint16_t ReopenOpenFile(FileLayer& layer, DiskFile& open, DiskFile& file);

// Reads up to count bytes at the current position, going on after a partial read until count
// or the end; a short read at the end is no error. A failure gives 0.
int64_t ReadBlock(FileLayer& layer, DiskFile& file, void* buffer, int64_t count);
// For a record read in order (a stream; any record works so): ReadAhead reads until `count`
// bytes are held ahead, or the end, and gives the number held; ReadInOrder gives the bytes held
// ahead first, then reads on as ReadBlock does. A failure sets IoResult as ReadBlock does.
int64_t ReadAhead(FileLayer& layer, DiskFile& file, int64_t count);
int64_t ReadInOrder(FileLayer& layer, DiskFile& file, void* buffer, int64_t count);
// Writes count bytes; a short write (a full disk) sets IoResult like a failed one, to
// kIoDiskFull when the system gave no other error.
void WriteBlock(FileLayer& layer, DiskFile& file, const void* buffer, int64_t count);
// As WriteBlock, giving the number of bytes written (short of count exactly when IoResult was
// set).
int64_t WriteBlockCounted(FileLayer& layer, DiskFile& file, const void* buffer, int64_t count);
// Writes one byte at the position with a single positioned write, so the byte is either written
// or not, never in part, and the record's file position stays. A call that writes nothing counts
// as a full disk. True when the byte was written; else IoResult is set.
bool WriteByteAt(FileLayer& layer, DiskFile& file, int64_t position, uint8_t value);
// Closes every descriptor the record holds and marks it closed.
void CloseFile(FileLayer& layer, DiskFile& file);
void SeekFile(FileLayer& layer, DiskFile& file, int64_t position);
// Cuts the file to the length (0 empties it); the position is left where it was.
void TruncateFile(FileLayer& layer, DiskFile& file, int64_t length);
// The size in bytes (a block device is measured by seeking to its end); position unchanged.
// A failure gives 0.
int64_t FileLength(FileLayer& layer, DiskFile& file);
// Whether an open file takes writes: false (IoResult set) when it cannot be looked at, and with
// kIoNotWritable, what a write would meet, when it is open for reading only.
bool OpenForWriting(FileLayer& layer, DiskFile& file);
// Which file an open file is; false (IoResult set) on failure.
bool IdentityOfFile(FileLayer& layer, DiskFile& file, FileIdentity* identity);
// Whether two open files are one and the same file (the same identity); false also when
// either cannot be looked at (IoResult then set).
bool SameOpenFile(FileLayer& layer, DiskFile& a, DiskFile& b);
// Whether what the open file reads lies in the file of that identity, so that writing that file
// changes it: it is that very file, or it is a block device that is a loop device over that
// file (its backing file). Gives false (IoResult set, *reads false) when that cannot be told.
bool ReadsFromFile(FileLayer& layer, DiskFile& file, FileIdentity identity, bool* reads);
// What the system tells of an open file, to notice that it changed since: its size,
// modification time and identity.
struct FileFingerprint {
    int64_t size = 0;
    int64_t modified_ns = 0;
    FileIdentity identity;
};
bool SameFingerprint(const FileFingerprint& x, const FileFingerprint& y);
// False (IoResult left alone) when the file cannot be looked at.
bool TakeFingerprint(FileLayer& layer, DiskFile& file, FileFingerprint* out);

// Holes: ranges that the file system reports as holding no data; they read as zeros.
// NextDataOffset gives the first offset at or after `offset` that may hold data, or kNoDataAfter
// when none does up to the file's end; NextHoleOffset the start of the first hole at or after
// `offset` (the file's end counts as one), or kNoDataAfter when that cannot be told. Where the
// file system does not report holes, or the call fails, every byte may be data: NextDataOffset
// gives `offset` itself. Neither touches IoResult; the file's position is left anywhere.
// (kNoDataAfter: host/file_ops.h.)
int64_t NextDataOffset(FileLayer& layer, DiskFile& file, int64_t offset);
int64_t NextHoleOffset(FileLayer& layer, DiskFile& file, int64_t offset);

// The modification time; a failure gives an invalid stamp and leaves IoResult alone.
FileStamp GetFileStamp(FileLayer& layer, DiskFile& file);
// Sets the modification time (access time left as it is); failures are silent and an invalid
// stamp is not set.
void SetFileStamp(FileLayer& layer, DiskFile& file, const FileStamp& stamp);
