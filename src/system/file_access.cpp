// File access over the handles of FileOps, every call through FileLayer::ops.
#include "system/file_access.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The largest piece handed to one read or write call.
constexpr int64_t kMaxTransfer = int64_t{1} << 30;

// An entry that failed without a code still failed: IoResult never stays 0 for a failure.
void Fail(FileLayer& layer, uint16_t code) { layer.IoResult = code != 0 ? code : kOtherErrorBase; }

bool RequireOpen(FileLayer& layer, const DiskFile& file) {
    if (file.is_open) return true;
    Fail(layer, kIoFileNotOpen);
    return false;
}

bool IsRegularOrBlock(FileKind kind) {
    return kind == FileKind::Regular || kind == FileKind::BlockDevice;
}

// The code for a failure on a name: a missing file is 2, but 3 when the folder it would be in
// is missing too, as callers tell "no such file" from "no such folder".
uint16_t NameErrorCode(FileLayer& layer, const std::string& name, const FileFailure& failure) {
    if (failure.code != kIoNotFound) return failure.code;
    const size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return kIoNotFound;
    const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
    FileInfo info;
    FileFailure ignored;
    if (!layer.ops.info_of_name(folder.c_str(), &info, &ignored) ||
        info.kind != FileKind::Directory) {
        return kIoPathNotFound;
    }
    return kIoNotFound;
}

uint16_t Refuse(FileLayer& layer, OpenRefusalKind kind, uint16_t code, std::string reason = "") {
    layer.LastRefusal = OpenRefusal{kind, std::move(reason)};
    return code;
}

// A refusal by the system, with the code callers know for it.
uint16_t RefuseByName(FileLayer& layer, const std::string& name, const FileFailure& failure) {
    const OpenRefusalKind kind = failure.kind == FailureKind::Missing
                                     ? OpenRefusalKind::Missing
                                     : OpenRefusalKind::SystemError;
    return Refuse(layer, kind, NameErrorCode(layer, name, failure), failure.reason);
}

// What the system tells of a file just opened; closes it and gives the refusal when the file
// cannot be looked at.
bool LookAtOpened(FileLayer& layer, FileHandle handle, FileInfo* info, uint16_t* code) {
    FileFailure failure;
    if (layer.ops.info(handle, info, &failure)) return true;
    FileFailure ignored;
    layer.ops.close(handle, &ignored);
    *code = Refuse(layer, OpenRefusalKind::SystemError, failure.code, failure.reason);
    return false;
}

uint16_t CloseAfterRefusal(FileLayer& layer, FileHandle handle, OpenRefusalKind kind,
                           uint16_t code) {
    FileFailure ignored;
    layer.ops.close(handle, &ignored);
    return Refuse(layer, kind, code);
}

// Opens the FIFO or pipe looked at under the name, unread, into *pipe; the open never blocks. Gives
// the refusal's code, or 0.
uint16_t OpenLookedAtPipe(FileLayer& layer, const std::string& name, const FileInfo& before,
                          FileHandle* pipe) {
    FileFailure failure;
    if (!layer.ops.open(name.c_str(), FileAccess::Read, pipe, &failure)) {
        return RefuseByName(layer, name, failure);
    }
    FileInfo after;
    uint16_t code = 0;
    if (!LookAtOpened(layer, *pipe, &after, &code)) return code;
    if (after.kind != FileKind::Pipe || after.identity != before.identity) {
        return CloseAfterRefusal(layer, *pipe, OpenRefusalKind::Changed, kIoChangedUnderfoot);
    }
    return 0;
}

// Reads the FIFO or pipe looked at under the name into its unnamed copy, which the record then
// reads. The reads wait for a writer that is slow to write.
uint16_t OpenPipeCopy(FileLayer& layer, const std::string& name, const FileInfo& before,
                      DiskFile& file) {
    FileHandle pipe;
    if (const uint16_t code = OpenLookedAtPipe(layer, name, before, &pipe)) return code;
    FileFailure failure;
    const auto progress = [&layer](int64_t copied) {
        if (layer.pipe_progress) layer.pipe_progress(copied, false);
    };
    FileHandle copy;
    const bool copied = layer.ops.copy_to_unnamed(pipe, progress, &copy, &failure);
    if (layer.pipe_progress) layer.pipe_progress(0, true);
    FileFailure ignored;
    layer.ops.close(pipe, &ignored);
    if (!copied) {
        return Refuse(layer, OpenRefusalKind::CopyFailed,
                      failure.code != 0 ? failure.code : kOtherErrorBase, failure.reason);
    }
    file.handle = copy;
    file.is_pipe_copy = true;
    return 0;
}

// Opens the FIFO or pipe looked at under the name and keeps it, unread, as the record's handle.
uint16_t OpenPipeStream(FileLayer& layer, const std::string& name, const FileInfo& before,
                        DiskFile& file) {
    FileHandle pipe;
    if (const uint16_t code = OpenLookedAtPipe(layer, name, before, &pipe)) return code;
    file.handle = pipe;
    file.is_pipe_stream = true;
    return 0;
}

// What OpenExisting does with a FIFO or pipe.
enum class PipeTaking { Refused, Copied, Streamed };

// Opens an existing file for mode Read or ReadWrite. Only a regular file or a block device is
// taken, and a FIFO or pipe as `pipes` says: read into its copy, or kept to be read in order; the
// open itself never blocks (a FIFO swapped in under the name would otherwise wait for a writer) and
// the file opened must be the one looked at.
uint16_t OpenExisting(FileLayer& layer, const std::string& name, FileAccess access,
                      PipeTaking pipes, DiskFile& file) {
    FileInfo before;
    FileFailure failure;
    if (!layer.ops.info_of_name(name.c_str(), &before, &failure)) {
        return RefuseByName(layer, name, failure);
    }
    if (before.kind == FileKind::Directory) {
        return Refuse(layer, OpenRefusalKind::Directory, kIoAccessDenied);
    }
    // A system whose layer cannot copy a pipe refuses it as it refuses any other such file.
    if (pipes == PipeTaking::Copied && before.kind == FileKind::Pipe && layer.ops.copy_to_unnamed) {
        return OpenPipeCopy(layer, name, before, file);
    }
    if (pipes == PipeTaking::Streamed && before.kind == FileKind::Pipe) {
        return OpenPipeStream(layer, name, before, file);
    }
    if (!IsRegularOrBlock(before.kind)) {
        return Refuse(layer, OpenRefusalKind::NotRegularFile, kNotRegularFile);
    }

    FileHandle handle;
    if (!layer.ops.open(name.c_str(), access, &handle, &failure)) {
        return RefuseByName(layer, name, failure);
    }
    FileInfo after;
    uint16_t code = 0;
    if (!LookAtOpened(layer, handle, &after, &code)) return code;
    if (!IsRegularOrBlock(after.kind)) {
        return CloseAfterRefusal(layer, handle, OpenRefusalKind::NotRegularFile, kNotRegularFile);
    }
    if (after.kind != before.kind || after.identity != before.identity) {
        return CloseAfterRefusal(layer, handle, OpenRefusalKind::Changed, kIoChangedUnderfoot);
    }
    file.handle = handle;
    file.is_block_device = after.kind == FileKind::BlockDevice;
    return 0;
}

uint16_t OpenReplacing(FileLayer& layer, const std::string& name, DiskFile& file) {
    FileFailure failure;
    if (!layer.ops.open(name.c_str(), FileAccess::Replace, &file.handle, &failure)) {
        return RefuseByName(layer, name, failure);
    }
    file.is_block_device = false;
    return 0;
}

// Creates the file or opens it for writing without emptying it. The open never blocks (a FIFO
// without a reader fails at once instead of waiting for one) and only a regular file is kept.
uint16_t OpenKeeping(FileLayer& layer, const std::string& name, DiskFile& file) {
    FileHandle handle;
    FileFailure failure;
    if (!layer.ops.open(name.c_str(), FileAccess::WriteKeeping, &handle, &failure)) {
        switch (failure.kind) {
            case FailureKind::NotRegular:
                return Refuse(layer, OpenRefusalKind::NotRegularFile, kNotRegularFile);
            case FailureKind::Directory:
                return Refuse(layer, OpenRefusalKind::Directory, kIoAccessDenied, failure.reason);
            default:
                return RefuseByName(layer, name, failure);
        }
    }
    FileInfo info;
    uint16_t code = 0;
    if (!LookAtOpened(layer, handle, &info, &code)) return code;
    if (info.kind != FileKind::Regular) {
        return CloseAfterRefusal(layer, handle, OpenRefusalKind::NotRegularFile, kNotRegularFile);
    }
    file.handle = handle;
    file.is_block_device = false;
    return 0;
}

// Writes until count bytes are written or a call fails; gives the bytes written and sets
// IoResult when that is short of count. A call that writes nothing counts as a full disk.
int64_t WriteAll(FileLayer& layer, DiskFile& file, const void* buffer, int64_t count) {
    if (!RequireOpen(layer, file)) return 0;
    const char* bytes = static_cast<const char*>(buffer);
    int64_t done = 0;
    FileFailure failure;
    while (done < count) {
        const int64_t piece = std::min(count - done, kMaxTransfer);
        const int64_t written = layer.ops.write(file.handle, bytes + done, piece, &failure);
        if (written < 0) {
            Fail(layer, failure.code);
            break;
        }
        if (written == 0) {
            Fail(layer, kIoDiskFull);
            break;
        }
        done += written;
    }
    return done;
}

}  // namespace

std::string IoReasonText(const FileLayer& layer, uint16_t code) {
    if (code == kNotRegularFile) return "not a regular file";
    if ((code >= kIoNotFound && code <= kIoAccessDenied) || code >= kOtherErrorBase) {
        return layer.ops.reason_text(code);
    }
    return "error";
}

uint16_t FetchIoResult(FileLayer& layer) {
    const uint16_t code = layer.IoResult;
    layer.IoResult = 0;
    return code;
}

uint16_t OpenFile(FileLayer& layer, const std::string& name, DiskFile& file, OpenMode mode) {
    // A record still open gives its handle back first, so reopening never leaks one.
    if (file.is_open) {
        FileFailure ignored;
        layer.ops.close(file.handle, &ignored);
    }
    file = DiskFile{};
    file.full_name = name;
    layer.LastRefusal = OpenRefusal{};
    uint16_t code;
    switch (mode) {
        case OpenMode::Read:
            code = OpenExisting(layer, name, FileAccess::Read, PipeTaking::Refused, file);
            break;
        case OpenMode::ReadCopyingPipe:
            code = OpenExisting(layer, name, FileAccess::Read, PipeTaking::Copied, file);
            break;
        case OpenMode::ReadStreamingPipe:
            code = OpenExisting(layer, name, FileAccess::Read, PipeTaking::Streamed, file);
            break;
        case OpenMode::Write:
            code = OpenReplacing(layer, name, file);
            break;
        case OpenMode::ReadWrite:
            code = OpenExisting(layer, name, FileAccess::ReadWrite, PipeTaking::Refused, file);
            break;
        case OpenMode::WriteKeeping:
            code = OpenKeeping(layer, name, file);
            break;
        default:
            code = Refuse(layer, OpenRefusalKind::SystemError, kIoBadArgument,
                          layer.ops.reason_text(kIoBadArgument));
            break;
    }
    file.is_open = code == 0;
    if (!file.is_open) file.handle = FileHandle{};
    return code;
}

uint16_t ReopenOpenFile(FileLayer& layer, DiskFile& open, DiskFile& file) {
    if (file.is_open) {
        FileFailure ignored;
        layer.ops.close(file.handle, &ignored);
    }
    file = DiskFile{};
    file.full_name = open.full_name;
    layer.LastRefusal = OpenRefusal{};
    if (!open.is_open) return Refuse(layer, OpenRefusalKind::SystemError, kIoFileNotOpen);
    FileFailure failure;
    if (!layer.ops.reopen(open.handle, &file.handle, &failure)) {
        file.handle = FileHandle{};
        return Refuse(layer, OpenRefusalKind::SystemError,
                      failure.code != 0 ? failure.code : kOtherErrorBase, failure.reason);
    }
    file.is_open = true;
    file.is_block_device = open.is_block_device;
    file.is_pipe_copy = open.is_pipe_copy;
    return 0;
}

int64_t ReadBlock(FileLayer& layer, DiskFile& file, void* buffer, int64_t count) {
    if (!RequireOpen(layer, file)) return 0;
    char* bytes = static_cast<char*>(buffer);
    int64_t done = 0;
    FileFailure failure;
    // A read may give fewer bytes than asked before the end (a pipe-backed or network file
    // system); only a read that gives nothing marks the end.
    while (done < count) {
        const int64_t piece = std::min(count - done, kMaxTransfer);
        const int64_t got = layer.ops.read(file.handle, bytes + done, piece, &failure);
        if (got < 0) {
            Fail(layer, failure.code);
            return 0;
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

int64_t ReadAhead(FileLayer& layer, DiskFile& file, int64_t count) {
    const auto held = static_cast<int64_t>(file.read_ahead.size());
    if (held >= count) return held;
    file.read_ahead.resize(static_cast<size_t>(count));
    const int64_t got = ReadBlock(layer, file, file.read_ahead.data() + held, count - held);
    file.read_ahead.resize(static_cast<size_t>(held + got));
    return held + got;
}

int64_t ReadInOrder(FileLayer& layer, DiskFile& file, void* buffer, int64_t count) {
    const int64_t ahead = std::min(count, static_cast<int64_t>(file.read_ahead.size()));
    if (ahead > 0) {
        std::memcpy(buffer, file.read_ahead.data(), static_cast<size_t>(ahead));
        file.read_ahead.erase(0, static_cast<size_t>(ahead));
    }
    if (ahead == count) return count;
    const int64_t got = ReadBlock(layer, file, static_cast<char*>(buffer) + ahead, count - ahead);
    return ahead + got;
}

void WriteBlock(FileLayer& layer, DiskFile& file, const void* buffer, int64_t count) {
    WriteAll(layer, file, buffer, count);
}

int64_t WriteBlockCounted(FileLayer& layer, DiskFile& file, const void* buffer, int64_t count) {
    return WriteAll(layer, file, buffer, count);
}

bool WriteByteAt(FileLayer& layer, DiskFile& file, int64_t position, uint8_t value) {
    if (!RequireOpen(layer, file)) return false;
    if (position < 0) {
        Fail(layer, kIoBadArgument);
        return false;
    }
    FileFailure failure;
    const int64_t written = layer.ops.write_at(file.handle, &value, 1, position, &failure);
    if (written == 1) return true;
    Fail(layer, written < 0 ? failure.code : kIoDiskFull);
    return false;
}

void CloseFile(FileLayer& layer, DiskFile& file) {
    if (!RequireOpen(layer, file)) return;
    FileFailure failure;
    if (!layer.ops.close(file.handle, &failure)) Fail(layer, failure.code);
    file.handle = FileHandle{};
    file.is_open = false;
}

void SeekFile(FileLayer& layer, DiskFile& file, int64_t position) {
    if (!RequireOpen(layer, file)) return;
    if (position < 0) {
        Fail(layer, kIoBadArgument);
        return;
    }
    FileFailure failure;
    if (layer.ops.seek(file.handle, position, SeekFrom::Start, &failure) < 0) {
        Fail(layer, failure.code);
    }
}

void TruncateFile(FileLayer& layer, DiskFile& file, int64_t length) {
    if (!RequireOpen(layer, file)) return;
    if (length < 0) {
        Fail(layer, kIoBadArgument);
        return;
    }
    FileFailure failure;
    if (!layer.ops.truncate(file.handle, length, &failure)) Fail(layer, failure.code);
}

int64_t FileLength(FileLayer& layer, DiskFile& file) {
    if (!RequireOpen(layer, file)) return 0;
    FileInfo info;
    FileFailure failure;
    if (!layer.ops.info(file.handle, &info, &failure)) {
        Fail(layer, failure.code);
        return 0;
    }
    if (info.kind != FileKind::BlockDevice) return info.size;
    // A block device reports no size; its end is found by seeking there.
    const int64_t position = layer.ops.seek(file.handle, 0, SeekFrom::Current, &failure);
    if (position < 0) {
        Fail(layer, failure.code);
        return 0;
    }
    FileFailure end_failure;
    const int64_t end = layer.ops.seek(file.handle, 0, SeekFrom::End, &end_failure);
    if (layer.ops.seek(file.handle, position, SeekFrom::Start, &failure) < 0) {
        Fail(layer, failure.code);
        return 0;
    }
    if (end < 0) {
        Fail(layer, end_failure.code);
        return 0;
    }
    return end;
}

bool OpenForWriting(FileLayer& layer, DiskFile& file) {
    if (!RequireOpen(layer, file)) return false;
    bool writable = false;
    FileFailure failure;
    if (!layer.ops.takes_writes(file.handle, &writable, &failure)) {
        Fail(layer, failure.code);
        return false;
    }
    if (!writable) {
        Fail(layer, kIoNotWritable);
        return false;
    }
    return true;
}

bool IdentityOfFile(FileLayer& layer, DiskFile& file, FileIdentity* identity) {
    if (!RequireOpen(layer, file)) return false;
    FileInfo info;
    FileFailure failure;
    if (!layer.ops.info(file.handle, &info, &failure)) {
        Fail(layer, failure.code);
        return false;
    }
    *identity = info.identity;
    return true;
}

bool SameOpenFile(FileLayer& layer, DiskFile& a, DiskFile& b) {
    FileIdentity a_identity, b_identity;
    return IdentityOfFile(layer, a, &a_identity) && IdentityOfFile(layer, b, &b_identity) &&
           a_identity == b_identity;
}

bool ReadsFromFile(FileLayer& layer, DiskFile& file, FileIdentity identity, bool* reads) {
    *reads = false;
    FileIdentity file_identity;
    if (!IdentityOfFile(layer, file, &file_identity)) return false;
    if (file_identity == identity) {
        *reads = true;
        return true;
    }
    if (!file.is_block_device) return true;
    bool bound = false;
    FileIdentity backing;
    FileFailure failure;
    if (!layer.ops.loop_backing(file.handle, &bound, &backing, &failure)) {
        Fail(layer, failure.code);
        return false;
    }
    // No loop device, or one with no file bound: it reads no file.
    *reads = bound && backing == identity;
    return true;
}

bool SameFingerprint(const FileFingerprint& x, const FileFingerprint& y) {
    return x.size == y.size && x.modified_ns == y.modified_ns && x.identity == y.identity;
}

bool TakeFingerprint(FileLayer& layer, DiskFile& file, FileFingerprint* out) {
    FileInfo info;
    FileFailure failure;
    if (!file.is_open || !layer.ops.info(file.handle, &info, &failure)) return false;
    *out = FileFingerprint{info.size, info.modified_ns, info.identity};
    return true;
}

int64_t NextDataOffset(FileLayer& layer, DiskFile& file, int64_t offset) {
    if (!file.is_open || offset < 0) return offset;
    const int64_t data = layer.ops.seek_data(file.handle, offset);
    return data >= offset ? data : offset;
}

int64_t NextHoleOffset(FileLayer& layer, DiskFile& file, int64_t offset) {
    if (!file.is_open || offset < 0) return kNoDataAfter;
    const int64_t hole = layer.ops.seek_hole(file.handle, offset);
    return hole >= offset ? hole : kNoDataAfter;
}

FileStamp GetFileStamp(FileLayer& layer, DiskFile& file) {
    FileStamp stamp;
    FileInfo info;
    FileFailure failure;
    if (!file.is_open || !layer.ops.info(file.handle, &info, &failure)) return stamp;
    stamp.modified_ns = info.modified_ns;
    stamp.valid = true;
    return stamp;
}

void SetFileStamp(FileLayer& layer, DiskFile& file, const FileStamp& stamp) {
    // An invalid stamp was never read; setting it would put the file at the epoch.
    if (!file.is_open || !stamp.valid) return;
    FileFailure ignored;
    layer.ops.set_modified(file.handle, stamp.modified_ns, &ignored);
}
