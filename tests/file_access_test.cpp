// The file layer: open modes, error codes, IoResult, transfers, lengths, positions and stamps.
#include "system/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/posix_handle.h"

namespace {

// An open op that fails with the given errno for one name and opens every other name.
FileOps RefuseOpen(const std::string& name, int error) {
    FileOps ops = SystemFileOps();
    // The real entry is copied out first, because the new one replaces it in the same table and
    // still has to call it.
    const auto real_open = ops.open;
    // Everything is captured by value: the table is returned and used after this function's name
    // and locals are gone.
    ops.open = [=](const char* path, FileAccess access, FileHandle* handle, FileFailure* failure) {
        if (path == name) {
            *failure = FailureFromErrno(error);
            return false;
        }
        return real_open(path, access, handle, failure);
    };
    return ops;
}

// Lets bytes read back from a file be compared with a string literal, and makes a failed check
// show characters instead of numbers.
std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One way an open can fail: either the scratch folder really causes it, or RefuseOpen makes up the
// errno that a test cannot easily bring about, such as a full file table.
struct OpenCase {
    const char* what;
    std::string name;  // relative to the scratch folder
    OpenMode mode;
    int refused_errno;  // 0: the real open decides
    uint16_t code;
};

TEST(FileAccess, OpenFailuresGiveTheCodesCallersKnow) {
    ScratchFolder dir;
    dir.Write("plain", "abc");
    ::mkdir(dir.Path("folder").c_str(), 0700);
    ::mkfifo(dir.Path("fifo").c_str(), 0600);
    // 300 characters are more than the 255 that common Linux file systems take for one name.
    const std::string long_component(300, 'n');
    // A missing file and a missing folder must give different codes, although the system answers
    // ENOENT for both; a file used as a folder and a name too long count with the missing folder.
    // An errno with no code of its own is added to kOtherErrorBase, as the last case shows with
    // EIO.
    const std::vector<OpenCase> cases = {
        {"missing file, read", "nope", OpenMode::Read, 0, kIoNotFound},
        {"missing file, read/write", "nope", OpenMode::ReadWrite, 0, kIoNotFound},
        {"missing folder, read", "no/such", OpenMode::Read, 0, kIoPathNotFound},
        {"missing folder, write", "no/such", OpenMode::Write, 0, kIoPathNotFound},
        {"missing folder, read/write", "no/such", OpenMode::ReadWrite, 0, kIoPathNotFound},
        {"missing folders deep", "no/such/thing", OpenMode::Read, 0, kIoPathNotFound},
        {"a file used as a folder", "plain/x", OpenMode::Read, 0, kIoPathNotFound},
        {"a file used as a folder, write", "plain/x", OpenMode::Write, 0, kIoPathNotFound},
        {"name too long", long_component, OpenMode::Read, 0, kIoPathNotFound},
        {"folder, read", "folder", OpenMode::Read, 0, kIoAccessDenied},
        {"folder, read/write", "folder", OpenMode::ReadWrite, 0, kIoAccessDenied},
        {"folder, write", "folder", OpenMode::Write, 0, kIoAccessDenied},
        {"fifo, read", "fifo", OpenMode::Read, 0, kNotRegularFile},
        {"fifo, read/write", "fifo", OpenMode::ReadWrite, 0, kNotRegularFile},
        {"access denied", "plain", OpenMode::Read, EACCES, kIoAccessDenied},
        {"not permitted", "plain", OpenMode::ReadWrite, EPERM, kIoAccessDenied},
        {"read-only file system", "new", OpenMode::Write, EROFS, kIoAccessDenied},
        {"too many open files", "plain", OpenMode::Read, EMFILE, kIoTooManyFiles},
        {"too many in the system", "plain", OpenMode::Write, ENFILE, kIoTooManyFiles},
        {"other error", "plain", OpenMode::Read, EIO, kOtherErrorBase + EIO},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new layer for each case, so neither a replaced open entry nor a pending code reaches
        // the next one.
        FileLayer layer;
        const std::string name = dir.Path(c.name);
        if (c.refused_errno != 0) layer.ops = RefuseOpen(name, c.refused_errno);
        DiskFile file;
        EXPECT_EQ(OpenFile(layer, name, file, c.mode), c.code);
        EXPECT_FALSE(file.is_open);
        // The name is kept in the record even when the open fails.
        EXPECT_EQ(file.full_name, name);
        EXPECT_EQ(layer.IoResult, 0) << "OpenFile leaves IoResult to its callers";
    }
}

// Why an open was refused, kept for the message that names the file.
TEST(FileAccess, OpenTellsWhyItRefused) {
    ScratchFolder dir;
    dir.Write("plain", "abc");
    ::mkdir(dir.Path("folder").c_str(), 0700);
    ::mkfifo(dir.Path("fifo").c_str(), 0600);
    // The reason is the system's own text where the system refused, and empty where the refusal
    // came without an errno, as for reading a folder or a FIFO. The same folder gives a different
    // kind for each way of writing: SystemError for Write, Directory for WriteKeeping.
    const struct {
        const char* name;
        OpenMode mode;
        int refused_errno;
        OpenRefusal why;
    } cases[] = {
        {"plain", OpenMode::Read, 0, {}},
        {"nope", OpenMode::Read, 0, {OpenRefusalKind::Missing, std::strerror(ENOENT)}},
        {"plain/x", OpenMode::Read, 0, {OpenRefusalKind::Missing, std::strerror(ENOTDIR)}},
        {"folder", OpenMode::Read, 0, {OpenRefusalKind::Directory, ""}},
        {"folder", OpenMode::Write, 0, {OpenRefusalKind::SystemError, std::strerror(EISDIR)}},
        {"folder", OpenMode::WriteKeeping, 0, {OpenRefusalKind::Directory, std::strerror(EISDIR)}},
        {"fifo", OpenMode::ReadWrite, 0, {OpenRefusalKind::NotRegularFile, ""}},
        {"plain", OpenMode::Read, EACCES, {OpenRefusalKind::SystemError, std::strerror(EACCES)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << static_cast<int>(c.mode));
        FileLayer layer;
        const std::string name = dir.Path(c.name);
        if (c.refused_errno != 0) layer.ops = RefuseOpen(name, c.refused_errno);
        // A leftover refusal shows whether every open sets the field anew; the first case opens
        // the file and must leave it empty.
        layer.LastRefusal = OpenRefusal{OpenRefusalKind::Changed, "x"};  // from an earlier open
        DiskFile file;
        OpenFile(layer, name, file, c.mode);
        EXPECT_EQ(layer.LastRefusal, c.why);
        // Closing a record that is not open would itself be an error, so only a successful open is
        // closed.
        if (file.is_open) CloseFile(layer, file);
    }
}

TEST(FileAccess, ErrnoMappingIsNeverZero) {
    EXPECT_EQ(FailureFromErrno(ENOTDIR).code, kIoPathNotFound);
    EXPECT_EQ(FailureFromErrno(EISDIR).code, kIoAccessDenied);
    // The errno stays readable in the code as the difference from kOtherErrorBase.
    EXPECT_EQ(FailureFromErrno(ENOSPC).code, kOtherErrorBase + ENOSPC);
    // Callers take 0 as success, so even a failure that comes with errno 0 must map to something
    // else.
    EXPECT_NE(FailureFromErrno(0).code, 0);
    EXPECT_EQ(FailureFromErrno(EACCES).reason, std::strerror(EACCES));
}

// Every entry of the real table makes an interrupted call again; the layer never sees one.
TEST(FileAccess, AnInterruptedCallIsMadeAgain) {
    // Two interrupted tries and then a result make three calls; the caller sees only the 7.
    int calls = 0;
    const int result = RetriedOnInterrupt([&] {
        if (++calls < 3) {
            errno = EINTR;
            return -1;
        }
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(calls, 3);
    calls = 0;
    EXPECT_EQ(RetriedOnInterrupt([&] {
                  ++calls;
                  errno = EIO;
                  return -1;
              }),
              -1);
    EXPECT_EQ(calls, 1) << "any other failure is given back at once";
}

// Two things are needed for a FIFO that appears after the look at its name: the open must not
// block, and the kind must be looked at again on the open descriptor.
TEST(FileAccess, ReadNeverBlocksOnAFifo) {
    ScratchFolder dir;
    const std::string fifo = dir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = dir.Write("plain", "abc");
    struct stat regular {};
    ASSERT_EQ(::stat(plain.c_str(), &regular), 0);

    // The name turns into a FIFO after it was looked at: the open must not wait for a writer
    // (an open without O_NONBLOCK is turned away here instead of hanging the test).
    FileLayer layer;
    const auto real_open = layer.ops.open;
    const auto real_close = layer.ops.close;
    int closed = 0;
    FileInfo regular_info;
    FileFailure failure;
    ASSERT_TRUE(layer.ops.info_of_name(plain.c_str(), &regular_info, &failure));
    // The look by name always tells of the plain file, so only what is learned after the open can
    // give the FIFO away.
    layer.ops.info_of_name = [&](const char*, FileInfo* info, FileFailure*) {
        *info = regular_info;
        return true;
    };
    layer.ops.open = [&](const char* path, FileAccess access, FileHandle* handle,
                         FileFailure* failure) {
        if ((OpenFlags(access) & O_NONBLOCK) == 0) {
            *failure = FailureFromErrno(EDEADLK);
            return false;
        }
        return real_open(path, access, handle, failure);
    };
    layer.ops.close = [&](FileHandle handle, FileFailure* failure) {
        ++closed;
        return real_close(handle, failure);
    };
    DiskFile file;
    // A FIFO opened for reading with O_NONBLOCK opens at once even without a writer, so the open
    // succeeds and the refusal comes afterwards.
    EXPECT_EQ(OpenFile(layer, fifo, file, OpenMode::Read), kNotRegularFile);
    EXPECT_EQ(closed, 1) << "the descriptor opened on the FIFO is given back";
    EXPECT_FALSE(file.is_open);
}

// Both files are regular and of the same length, so the kind and size cannot tell them apart; what
// differs is which file the name and the descriptor stand for.
TEST(FileAccess, ReadRefusesAFileSwappedUnderTheName) {
    ScratchFolder dir;
    const std::string looked_at = dir.Write("first", "abc");
    const std::string opened = dir.Write("second", "xyz");
    FileLayer layer;
    const auto real_info_of_name = layer.ops.info_of_name;
    // Whatever name is asked for, the answer is about the first file, while the open entry still
    // opens the second.
    layer.ops.info_of_name = [&](const char*, FileInfo* info, FileFailure* failure) {
        return real_info_of_name(looked_at.c_str(), info, failure);
    };
    DiskFile file;
    EXPECT_EQ(OpenFile(layer, opened, file, OpenMode::Read), kIoChangedUnderfoot);
    EXPECT_EQ(OpenFile(layer, opened, file, OpenMode::ReadWrite), kIoChangedUnderfoot);
    EXPECT_FALSE(file.is_open);
}

TEST(FileAccess, OpenFlagsPerMode) {
    ScratchFolder dir;
    const std::string name = dir.Write("plain", "abc");
    FileLayer layer;
    const auto real_open = layer.ops.open;
    // The replaced open entry notes what each OpenFile asked for and then opens for real, so both
    // the flags asked for and the state of the resulting descriptor can be checked.
    FileAccess seen_access = FileAccess::Read;
    int seen_flags = 0;
    layer.ops.open = [&](const char* path, FileAccess access, FileHandle* handle,
                         FileFailure* failure) {
        seen_access = access;
        seen_flags = OpenFlags(access);
        return real_open(path, access, handle, failure);
    };
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::Read), 0);
    EXPECT_EQ(seen_access, FileAccess::Read);
    // The access mode is a field of its own and not a bit to test: O_RDONLY is 0 on Linux, so it
    // has to be masked out and compared.
    EXPECT_EQ(seen_flags & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(seen_flags & (O_NOCTTY | O_CLOEXEC | O_NONBLOCK), O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    EXPECT_EQ(::fcntl(Fd(file.handle), F_GETFL) & O_NONBLOCK, 0)
        << "non-blocking only for the open";
    // Close-on-exec belongs to the descriptor and is read with F_GETFD; the non-blocking flag
    // belongs to the open file and is read with F_GETFL.
    EXPECT_NE(::fcntl(Fd(file.handle), F_GETFD) & FD_CLOEXEC, 0);

    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::ReadWrite), 0);
    EXPECT_EQ(seen_access, FileAccess::ReadWrite);
    EXPECT_EQ(seen_flags & O_ACCMODE, O_RDWR);
    // Changing a file in place must neither make a new one nor empty the old one.
    EXPECT_EQ(seen_flags & (O_CREAT | O_TRUNC), 0);
    EXPECT_EQ(seen_flags & (O_NOCTTY | O_CLOEXEC), O_NOCTTY | O_CLOEXEC);
    EXPECT_EQ(::fcntl(Fd(file.handle), F_GETFL) & O_NONBLOCK, 0);

    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::Write), 0);
    EXPECT_EQ(seen_access, FileAccess::Replace);
    EXPECT_EQ(seen_flags & O_ACCMODE, O_WRONLY);
    EXPECT_EQ(seen_flags & (O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC),
              O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    struct stat created {};
    const std::string fresh = dir.Path("fresh");
    // The umask can only be read by setting it, so it is set to 0 for a moment and put back before
    // any file is created.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(OpenFile(layer, fresh, file, OpenMode::Write), 0);
    ASSERT_EQ(::stat(fresh.c_str(), &created), 0);
    // With a umask of 022, for example, 0666 becomes 0644.
    EXPECT_EQ(created.st_mode & 0777, 0666u & ~mask) << "created for everyone the umask lets";
    CloseFile(layer, file);
    EXPECT_EQ(FetchIoResult(layer), 0);
}

// A record holds one descriptor, so opening it again must close the one it has, or that one would
// be lost.
TEST(FileAccess, ReopeningAnOpenRecordGivesTheOldDescriptorBack) {
    ScratchFolder dir;
    const std::string a = dir.Write("a", "aaa");
    const std::string b = dir.Write("b", "bbb");
    FileLayer layer;
    const auto real_close = layer.ops.close;
    std::vector<FileHandle> closed;
    layer.ops.close = [&](FileHandle handle, FileFailure* failure) {
        closed.push_back(handle);
        return real_close(handle, failure);
    };
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, a, file, OpenMode::Read), 0);
    const FileHandle first_handle = file.handle;
    ASSERT_EQ(OpenFile(layer, b, file, OpenMode::Read), 0);
    // Checked before the CloseFile below, which adds a second handle to the list.
    EXPECT_EQ(closed, std::vector<FileHandle>{first_handle});
    char byte = 0;
    // The byte read shows that the record now stands for the new file, at its start.
    EXPECT_EQ(ReadBlock(layer, file, &byte, 1), 1);
    EXPECT_EQ(byte, 'b');
    CloseFile(layer, file);
    EXPECT_EQ(FetchIoResult(layer), 0);
}

TEST(FileAccess, WriteCreatesAndReplacesReadWriteNeedsAnExistingFile) {
    ScratchFolder dir;
    FileLayer layer;
    DiskFile file;
    // The folder is still empty, and the failed open must leave it so; only Write creates a file.
    EXPECT_EQ(OpenFile(layer, dir.Path("new"), file, OpenMode::ReadWrite), kIoNotFound);

    ASSERT_EQ(OpenFile(layer, dir.Path("new"), file, OpenMode::Write), 0);
    WriteBlock(layer, file, "created", 7);
    CloseFile(layer, file);
    EXPECT_EQ(Text(dir.Read("new")), "created");

    dir.Write("old", "a long old content");
    ASSERT_EQ(OpenFile(layer, dir.Path("old"), file, OpenMode::Write), 0);
    WriteBlock(layer, file, "ab", 2);
    CloseFile(layer, file);
    // Two bytes and nothing of the longer old content: Write empties the file first.
    EXPECT_EQ(Text(dir.Read("old")), "ab");

    // In-place write of one byte: nothing else changes.
    ASSERT_EQ(OpenFile(layer, dir.Path("old"), file, OpenMode::ReadWrite), 0);
    SeekFile(layer, file, 1);
    WriteBlock(layer, file, "Z", 1);
    CloseFile(layer, file);
    EXPECT_EQ(Text(dir.Read("old")), "aZ");
    EXPECT_EQ(FetchIoResult(layer), 0);
}

// IoResult holds an error until FetchIoResult takes it and resets it to 0. A caller can therefore
// do several steps and ask once at the end, and an error from before those steps shows up there
// too.
TEST(FileAccess, ErrorWaitsForTheNextFetch) {
    ScratchFolder dir;
    const std::string name = dir.Write("plain", "abcdef");
    FileLayer layer;
    DiskFile file;
    // Leaves kIoFileNotOpen pending, and the successful open, read, seek and length below must not
    // clear it.
    SeekFile(layer, file, 0);  // closed: fails
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::Read), 0);
    char buffer[6];
    EXPECT_EQ(ReadBlock(layer, file, buffer, 6), 6);
    SeekFile(layer, file, 2);
    EXPECT_EQ(FileLength(layer, file), 6);
    // Read straight from the field, because a fetch would reset it.
    EXPECT_EQ(layer.IoResult, kIoFileNotOpen) << "successes leave the pending code alone";
    EXPECT_EQ(FetchIoResult(layer), kIoFileNotOpen);
    EXPECT_EQ(FetchIoResult(layer), 0) << "fetching resets";
    // The system refuses a negative position with EINVAL, which has no code of its own.
    SeekFile(layer, file, -1);
    EXPECT_EQ(FetchIoResult(layer), kOtherErrorBase + EINVAL);
    CloseFile(layer, file);
    EXPECT_EQ(FetchIoResult(layer), 0);
}

TEST(FileAccess, EveryOperationOnAClosedFileGives103) {
    FileLayer layer;
    DiskFile file;
    char buffer[4] = {};
    FileIdentity identity;
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // Besides setting the code, each operation with a result must give one that cannot pass for
    // work done: 0 bytes or false.
    const std::vector<Step> steps = {
        {"ReadBlock", [&] { EXPECT_EQ(ReadBlock(layer, file, buffer, 4), 0); }},
        {"WriteBlock", [&] { WriteBlock(layer, file, buffer, 4); }},
        {"WriteBlockCounted", [&] { EXPECT_EQ(WriteBlockCounted(layer, file, buffer, 4), 0); }},
        {"WriteByteAt", [&] { EXPECT_FALSE(WriteByteAt(layer, file, 0, 'x')); }},
        {"CloseFile", [&] { CloseFile(layer, file); }},
        {"SeekFile", [&] { SeekFile(layer, file, 0); }},
        {"FileLength", [&] { EXPECT_EQ(FileLength(layer, file), 0); }},
        {"IdentityOfFile", [&] { EXPECT_FALSE(IdentityOfFile(layer, file, &identity)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        // The fetch also resets, so a step that sets no code cannot pass on the code of the step
        // before it.
        EXPECT_EQ(FetchIoResult(layer), kIoFileNotOpen);
    }
    // Stamps stay silent.
    EXPECT_FALSE(GetFileStamp(layer, file).valid);
    // A valid stamp, so the silence comes from the closed file and not from a stamp that would be
    // skipped anyway.
    SetFileStamp(layer, file, FileStamp{1'000'000'002, true});
    EXPECT_EQ(layer.IoResult, 0);
}

TEST(FileAccess, ReadsGoOnAfterPartialReadsAndStopQuietlyAtTheEnd) {
    ScratchFolder dir;
    const std::vector<uint8_t> content = CountingBytes(1000);
    const std::string name = dir.Write("data", content);
    FileLayer layer;
    const auto real_read = layer.ops.read;
    int calls = 0;
    layer.ops.read = [&](FileHandle handle, void* buffer, int64_t count,
                         FileFailure* failure) -> int64_t {
        ++calls;
        // At most seven bytes a call, which stands for a system that gives less than was asked
        // for.
        return real_read(handle, buffer, std::min<int64_t>(count, 7), failure);
    };
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::Read), 0);
    std::vector<uint8_t> buffer(400);
    EXPECT_EQ(ReadBlock(layer, file, buffer.data(), 400), 400);
    // 57 calls bring 399 bytes and the 58th brings the last one.
    EXPECT_EQ(calls, 58) << "seven bytes a call";
    EXPECT_EQ(buffer, std::vector<uint8_t>(content.begin(), content.begin() + 400));
    SeekFile(layer, file, 900);
    // From 900 to the end of 1000 bytes there are 100 left; the caller learns of the end by the
    // smaller count alone.
    EXPECT_EQ(ReadBlock(layer, file, buffer.data(), 400), 100) << "short read at the end";
    EXPECT_EQ(buffer[0], content[900]);
    EXPECT_EQ(ReadBlock(layer, file, buffer.data(), 400), 0);
    EXPECT_EQ(ReadBlock(layer, file, buffer.data(), 0), 0);
    // Neither the short read, the read at the end nor the read of no bytes counts as an error.
    EXPECT_EQ(FetchIoResult(layer), 0);
    CloseFile(layer, file);
}

TEST(FileAccess, FailedReadGivesNothingAndSetsIoResult) {
    ScratchFolder dir;
    const std::string name = dir.Write("data", "abcdef");
    FileLayer layer;
    layer.ops.read = [](FileHandle, void*, int64_t, FileFailure* failure) -> int64_t {
        *failure = FailureFromErrno(EIO);
        return -1;
    };
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::Read), 0);
    char buffer[6];
    // The entry's -1 is not passed on: callers get a count of 0 and find the cause in IoResult.
    EXPECT_EQ(ReadBlock(layer, file, buffer, 6), 0);
    EXPECT_EQ(FetchIoResult(layer), kOtherErrorBase + EIO);
    CloseFile(layer, file);
}

// An entry that fails without filling in its failure still leaves a code that is no success.
TEST(FileAccess, AFailureWithoutACodeIsStillAFailure) {
    ScratchFolder dir;
    FileLayer layer;
    layer.ops.read = [](FileHandle, void*, int64_t, FileFailure*) -> int64_t { return -1; };
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, dir.Write("data", "abc"), file, OpenMode::Read), 0);
    char buffer[3];
    EXPECT_EQ(ReadBlock(layer, file, buffer, 3), 0);
    // The bare base with no errno added, which is still not 0.
    EXPECT_EQ(FetchIoResult(layer), kOtherErrorBase);
    CloseFile(layer, file);
}

// A write cut short is tried again for the rest, and it is an error when the rest cannot be
// written. The count tells how much did reach the file, so both the count and the code matter.
TEST(FileAccess, ShortWriteIsAnError) {
    ScratchFolder dir;
    struct WriteCase {
        const char* what;
        int after_half_errno;  // 0: the second call writes nothing
        uint16_t code;
    };
    const std::vector<WriteCase> cases = {
        {"disk full after half", ENOSPC, kOtherErrorBase + ENOSPC},
        {"nothing more written", 0, kOtherErrorBase + ENOSPC},
        {"i/o error after half", EIO, kOtherErrorBase + EIO},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        FileLayer layer;
        const auto real_write = layer.ops.write;
        int calls = 0;
        layer.ops.write = [&](FileHandle handle, const void* buffer, int64_t count,
                              FileFailure* failure) -> int64_t {
            // The first call really writes half, 4 of the 8 bytes, so the failure comes with part
            // of the data already in the file.
            if (++calls == 1) return real_write(handle, buffer, count / 2, failure);
            // Zero bytes written without a failure must not be tried for ever; it is taken as a
            // full disk.
            if (c.after_half_errno == 0) return 0;
            *failure = FailureFromErrno(c.after_half_errno);
            return -1;
        };
        DiskFile file;
        ASSERT_EQ(OpenFile(layer, dir.Path("out"), file, OpenMode::Write), 0);
        EXPECT_EQ(WriteBlockCounted(layer, file, "12345678", 8), 4);
        EXPECT_EQ(FetchIoResult(layer), c.code);
        // Makes the first call write half again, so WriteBlock, which gives no count, meets the
        // same failure.
        calls = 0;
        WriteBlock(layer, file, "12345678", 8);
        EXPECT_EQ(FetchIoResult(layer), c.code);
        CloseFile(layer, file);
        // Each of the two writes left its first half, the second one after the first, since the
        // position moves on by what was written.
        EXPECT_EQ(Text(dir.Read("out")), "12341234");
    }
}

// One byte in place with one positioned call: the file's position and length stay; a call that
// writes nothing is a full disk.
TEST(FileAccess, OneByteIsWrittenInPlaceWithOnePositionedWrite) {
    ScratchFolder dir;
    struct Case {
        const char* what;
        std::vector<int64_t> answers;  // what the calls give before the real call (-1: EIO)
        bool written;
        uint16_t code;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"written", {}, true, 0, "abXdef"},
        {"nothing written", {0}, false, kOtherErrorBase + ENOSPC, "abcdef"},
        {"i/o error", {-1}, false, kOtherErrorBase + EIO, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the first case changes a byte of it.
        const std::string name = dir.Write("data", "abcdef");
        FileLayer layer;
        const auto real_write_at = layer.ops.write_at;
        std::vector<int64_t> counts;
        size_t call = 0;
        layer.ops.write_at = [&](FileHandle handle, const void* buffer, int64_t count,
                                 int64_t offset, FileFailure* failure) -> int64_t {
            counts.push_back(count);
            if (call < c.answers.size()) {
                const int64_t answer = c.answers[call++];
                // Only -1 fills in a failure. An answer of 0 leaves it untouched, so the code for
                // a full disk has to come from the layer.
                if (answer < 0) *failure = FailureFromErrno(EIO);
                return answer;
            }
            return real_write_at(handle, buffer, count, offset, failure);
        };
        // A plain write would move the file's position, so any use of it fails the test.
        layer.ops.write = [](FileHandle, const void*, int64_t, FileFailure*) -> int64_t {
            ADD_FAILURE() << "a plain write";
            return -1;
        };
        DiskFile file;
        ASSERT_EQ(OpenFile(layer, name, file, OpenMode::ReadWrite), 0);
        // Position 1 differs from the write's offset 2, so the read below can tell which of the
        // two the file is left at.
        SeekFile(layer, file, 1);
        EXPECT_EQ(WriteByteAt(layer, file, 2, 'X'), c.written);
        EXPECT_EQ(FetchIoResult(layer), c.code);
        // Holds for the failures too: a call that writes nothing is not made again.
        EXPECT_EQ(counts.size(), 1u) << "one call";
        for (int64_t count : counts) EXPECT_EQ(count, 1);
        char next = 0;
        EXPECT_EQ(ReadBlock(layer, file, &next, 1), 1);
        EXPECT_EQ(next, 'b') << "the position stays";
        CloseFile(layer, file);
        EXPECT_EQ(Text(dir.Read("data")), c.content);
    }
}

TEST(FileAccess, WritesGoOnAfterPartialWrites) {
    ScratchFolder dir;
    FileLayer layer;
    const auto real_write = layer.ops.write;
    int calls = 0;
    layer.ops.write = [&](FileHandle handle, const void* buffer, int64_t count,
                          FileFailure* failure) -> int64_t {
        ++calls;
        return real_write(handle, buffer, std::min<int64_t>(count, 3), failure);
    };
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, dir.Path("out"), file, OpenMode::Write), 0);
    const std::vector<uint8_t> content = CountingBytes(100);
    EXPECT_EQ(WriteBlockCounted(layer, file, content.data(), 100), 100);
    // 33 calls write 99 bytes and the 34th writes the last one.
    EXPECT_EQ(calls, 34) << "three bytes a call";
    // Asking for no bytes is a success, unlike a call that was asked for some and writes none.
    EXPECT_EQ(WriteBlockCounted(layer, file, content.data(), 0), 0);
    EXPECT_EQ(FetchIoResult(layer), 0);
    CloseFile(layer, file);
    EXPECT_EQ(dir.Read("out"), content);
}

TEST(FileAccess, LengthKeepsThePosition) {
    ScratchFolder dir;
    FileLayer layer;
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, dir.Write("empty", ""), file, OpenMode::Read), 0);
    // A failed call gives 0 as well, so the fetch below is what shows that this is a real length.
    EXPECT_EQ(FileLength(layer, file), 0);
    char byte;
    EXPECT_EQ(ReadBlock(layer, file, &byte, 1), 0);
    EXPECT_EQ(FetchIoResult(layer), 0);

    ASSERT_EQ(OpenFile(layer, dir.Write("data", CountingBytes(300)), file, OpenMode::Read), 0);
    SeekFile(layer, file, 123);
    EXPECT_EQ(FileLength(layer, file), 300);
    ASSERT_EQ(ReadBlock(layer, file, &byte, 1), 1);
    // The byte at offset 123 has the value 123, so reading it shows that the length did not move
    // the position.
    EXPECT_EQ(static_cast<uint8_t>(byte), 123);
    EXPECT_EQ(FetchIoResult(layer), 0);
    CloseFile(layer, file);
}

TEST(FileAccess, BlockDeviceIsMeasuredBySeekingToItsEnd) {
    // A regular file posing as a block device whose fstat reports no size.
    ScratchFolder dir;
    const std::string name = dir.Write("device", CountingBytes(5000));
    FileLayer layer;
    const auto real_info = layer.ops.info;
    // With the size reported as 0, a length taken from it would be 0; only a seek to the end can
    // give 5000.
    layer.ops.info = [&](FileHandle handle, FileInfo* info, FileFailure* failure) {
        const bool result = real_info(handle, info, failure);
        info->kind = FileKind::BlockDevice;
        info->size = 0;
        return result;
    };
    const auto real_info_of_name = layer.ops.info_of_name;
    // The look by name must tell the same kind as the look at the open file, so that the file does
    // not seem to have changed between the two.
    layer.ops.info_of_name = [&](const char* path, FileInfo* info, FileFailure* failure) {
        const bool result = real_info_of_name(path, info, failure);
        info->kind = FileKind::BlockDevice;
        return result;
    };
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::Read), 0);
    EXPECT_TRUE(file.is_block_device);
    // Measuring seeks to the end, so the position set here has to be put back afterwards.
    SeekFile(layer, file, 4000);
    EXPECT_EQ(FileLength(layer, file), 5000);
    char byte;
    ASSERT_EQ(ReadBlock(layer, file, &byte, 1), 1);
    // The values repeat every 256 bytes, so offset 4000 holds 160.
    EXPECT_EQ(static_cast<uint8_t>(byte), static_cast<uint8_t>(4000));
    EXPECT_EQ(FetchIoResult(layer), 0);
    CloseFile(layer, file);
}

TEST(FileAccess, OffsetsBeyondFourGigabytes) {
    ScratchFolder dir;
    // The shift is made in 64 bits, since 5 GiB does not fit in an int. An offset cut to 32 bits
    // would land at 1 GiB, in the hole, and read 0 instead of 0xAB.
    const int64_t big = int64_t{5} << 30;
    const std::string name = dir.Sparse("sparse", big + 10, {{big + 3, 0xAB}});
    FileLayer layer;
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::ReadWrite), 0);
    EXPECT_EQ(FileLength(layer, file), big + 10);
    SeekFile(layer, file, big + 3);
    uint8_t byte = 0;
    ASSERT_EQ(ReadBlock(layer, file, &byte, 1), 1);
    EXPECT_EQ(byte, 0xAB);
    SeekFile(layer, file, big + 5);
    WriteBlock(layer, file, "\xCD", 1);
    // The write left the position one byte further on, so it is set back before the byte is read.
    SeekFile(layer, file, big + 5);
    ASSERT_EQ(ReadBlock(layer, file, &byte, 1), 1);
    EXPECT_EQ(byte, 0xCD);
    EXPECT_EQ(FetchIoResult(layer), 0);
    CloseFile(layer, file);
}

TEST(FileAccess, StampRoundTripsWithNanosecondsAndLeavesAccessTime) {
    ScratchFolder dir;
    const std::string name = dir.Write("data", "abc");
    // utimensat takes the access time first and the modification time second; they differ here so
    // that a mix-up shows.
    const struct timespec set[2] = {{1'000'000'000, 111'111'111}, {1'500'000'000, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), set, 0), 0);

    FileLayer layer;
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::Read), 0);
    const FileStamp saved = GetFileStamp(layer, file);
    CloseFile(layer, file);
    ASSERT_TRUE(saved.valid);
    // Seconds and nanoseconds make one 64-bit count of nanoseconds: 1500000000 times 1000000000
    // plus 123456789.
    EXPECT_EQ(saved.modified_ns, 1'500'000'000'123'456'789);

    // A patch changes the time; putting the saved stamp back restores it exactly.
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::ReadWrite), 0);
    WriteBlock(layer, file, "x", 1);
    // Set after the write, because a write moves the modification time to now and would undo it.
    SetFileStamp(layer, file, saved);
    CloseFile(layer, file);
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1'500'000'000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 123'456'789);
    EXPECT_EQ(info.st_atim.tv_sec, set[0].tv_sec) << "the access time is left alone";
    EXPECT_EQ(info.st_atim.tv_nsec, set[0].tv_nsec);

    // An unreadable stamp is never set (it would move the file to the epoch).
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::ReadWrite), 0);
    // A stamp made with no values counts as not valid, as one from a failed GetFileStamp does.
    SetFileStamp(layer, file, FileStamp{});
    CloseFile(layer, file);
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1'500'000'000);
    EXPECT_EQ(FetchIoResult(layer), 0);
}

// Stamps are a courtesy to the file: failing to read or set one shows in the valid flag at most
// and must not leave a code that a later fetch takes for a failed read or write.
TEST(FileAccess, StampFailuresAreSilent) {
    ScratchFolder dir;
    FileLayer layer;
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, dir.Write("data", "abc"), file, OpenMode::Read), 0);
    // Replaced only after the open, which succeeds with the real entries.
    layer.ops.info = [](FileHandle, FileInfo*, FileFailure* failure) {
        *failure = FailureFromErrno(EIO);
        return false;
    };
    layer.ops.set_modified = [](FileHandle, int64_t, FileFailure* failure) {
        *failure = FailureFromErrno(EPERM);
        return false;
    };
    EXPECT_FALSE(GetFileStamp(layer, file).valid);
    // Marked valid so that the setting is really tried and meets the failing entry.
    SetFileStamp(layer, file, FileStamp{1'000'000'000, true});
    EXPECT_EQ(layer.IoResult, 0);
    // The real table comes back before the file is closed.
    layer.ops = SystemFileOps();
    CloseFile(layer, file);
}

TEST(FileAccess, IdentityAndCloseFailure) {
    ScratchFolder dir;
    const std::string name = dir.Write("data", "abc");
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    FileLayer layer;
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::Read), 0);
    FileIdentity identity;
    ASSERT_TRUE(IdentityOfFile(layer, file, &identity));
    // The identity is the device and inode number that stat gives for the name.
    EXPECT_EQ(identity.volume, info.st_dev);
    EXPECT_EQ(identity.index, info.st_ino);

    // A close that reports an error still leaves the record closed.
    const auto real_close = layer.ops.close;
    // Closes for real and then reports an error, so the test loses no descriptor while the layer
    // sees a failed close.
    layer.ops.close = [&](FileHandle handle, FileFailure* failure) {
        real_close(handle, failure);
        *failure = FailureFromErrno(EIO);
        return false;
    };
    CloseFile(layer, file);
    EXPECT_FALSE(file.is_open);
    EXPECT_EQ(FetchIoResult(layer), kOtherErrorBase + EIO);
    // The record no longer counts as open, so a second close is refused. Closing the old
    // descriptor number again could hit another file that has been given it since.
    CloseFile(layer, file);
    EXPECT_EQ(FetchIoResult(layer), kIoFileNotOpen);
}

}  // namespace
