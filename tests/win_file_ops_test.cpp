// The Win32 side of the file layer's seam: sharing and the one retry, devices and pipes refused,
// the identity of a file, stamps to 100 ns and positions beyond 4 GiB.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/file_ops.h"
#include "host/utf16_text.h"

namespace {

// A fresh folder of the test's own under the temporary folder, removed with what it holds.
class WinFileOpsTest : public ::testing::Test {
  protected:
    // GetTempPathW returns a path that ends in a backslash, so the folder's name is appended
    // directly. The process id keeps test programs running side by side apart, and the counter
    // keeps the tests of one process apart.
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1] = {};
        ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
        folder_ = std::wstring(temp) + L"zrv-win-file-ops-" +
                  std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made_);
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    }
    // RemoveDirectoryW removes only an empty folder, so the files go first, and a file not
    // recorded in made_files_ would leave the folder behind. The attributes are reset because
    // DeleteFileW refuses a read-only file.
    void TearDown() override {
        for (const std::wstring& name : made_files_) {
            SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(name.c_str());
        }
        RemoveDirectoryW(folder_.c_str());
    }

    // A file of the given bytes in the folder; its UTF-8 name.
    std::string MakeFile(const std::wstring& leaf, const std::string& bytes) {
        // Built through Wide, not by plain joining, so that the file is recorded for removal.
        const std::wstring name = Wide(leaf);
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // This handle shares nothing, so it must be closed before the test opens the file again.
        CloseHandle(file);
        return Utf8(leaf);
    }
    // Gives the full name of a leaf and records it for TearDown. The file need not exist yet: the
    // link and the copy below are named here first and then made by Win32 calls.
    std::wstring Wide(const std::wstring& leaf) {
        const std::wstring name = folder_ + L"\\" + leaf;
        made_files_.push_back(name);
        return name;
    }
    // Records nothing, so it also suits names that are never made. wchar_t is 16 bits wide on
    // Windows, so copying unit by unit keeps surrogate pairs whole.
    std::string Utf8(const std::wstring& leaf) const {
        const std::wstring name = folder_ + L"\\" + leaf;
        return Utf8OfUtf16(std::u16string(name.begin(), name.end()));
    }

    FileOps ops_ = SystemFileOps();
    std::wstring folder_;
    std::vector<std::wstring> made_files_;
    // Static because GoogleTest builds a new fixture object for each test; an ordinary member
    // would start at 0 every time and repeat the folder's name.
    static inline int made_ = 0;
};

TEST_F(WinFileOpsTest, ReadingSharesEverythingAndWritingDeniesWrites) {
    const std::string name = MakeFile(L"a.bin", "abc");
    FileHandle reader;
    FileFailure failure;
    ASSERT_TRUE(ops_.open(name.c_str(), FileAccess::Read, &reader, &failure)) << failure.reason;
    // Another program may still write to a file only read here.
    const std::wstring wide = folder_ + L"\\a.bin";
    // Windows checks sharing both ways: this call must allow the access the reader already has,
    // and the reader must allow writing. Since everything is shared here, only the reader's own
    // share mode could refuse it.
    const HANDLE other = CreateFileW(wide.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    FileHandle writer;
    // The first reader is still open, so this also shows that a reader does not keep the file
    // layer's own writer out.
    ASSERT_TRUE(ops_.open(name.c_str(), FileAccess::ReadWrite, &writer, &failure))
        << failure.reason;
    // While it is open to be written, no other program may open it for writing.
    const HANDLE second = CreateFileW(wide.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    EXPECT_TRUE(ops_.close(writer, &failure));
    EXPECT_TRUE(ops_.close(reader, &failure));
}

TEST_F(WinFileOpsTest, AFileHeldWithoutReadSharingIsRefusedWithASharingViolation) {
    const std::string name = MakeFile(L"held.bin", "abc");
    const std::wstring wide = folder_ + L"\\held.bin";
    // A share mode of 0 refuses every later open for reading or writing, so for ReadWrite a second
    // try with wider sharing cannot succeed either.
    const HANDLE holder =
        CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    for (FileAccess access : {FileAccess::Read, FileAccess::ReadWrite}) {
        FileHandle handle;
        FileFailure failure;
        EXPECT_FALSE(ops_.open(name.c_str(), access, &handle, &failure));
        // The system's error number is carried on top of kOtherErrorBase: a sharing violation is
        // 32, so the code is kOtherErrorBase + 32.
        EXPECT_EQ(failure.code, kOtherErrorBase + ERROR_SHARING_VIOLATION);
        EXPECT_EQ(failure.kind, FailureKind::Other);
        EXPECT_FALSE(failure.reason.empty());
    }
    CloseHandle(holder);
}

TEST_F(WinFileOpsTest, AFileHeldDenyingWritesIsOpenedForWritingByTheRetry) {
    // Held letting others read and write but denying delete: the first try (deny write, which
    // a holder that writes would refuse) is not what opens it; the retry sharing read and
    // write does.
    const std::string name = MakeFile(L"shared.bin", "abc");
    const std::wstring wide = folder_ + L"\\shared.bin";
    // The holder has write access, so an open that does not share writing conflicts with it. One
    // that shares reading and writing fits the holder's access, and the holder's share mode in
    // turn grants the reading and writing asked for.
    const HANDLE holder =
        CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    FileHandle handle;
    FileFailure failure;
    EXPECT_TRUE(ops_.open(name.c_str(), FileAccess::ReadWrite, &handle, &failure))
        << failure.reason;
    ops_.close(handle, &failure);
    CloseHandle(holder);
}

TEST_F(WinFileOpsTest, MissingNamesAndFolders) {
    FileHandle handle;
    FileFailure failure;
    // The folder exists and only the leaf is missing; in the next case the folder is missing too.
    // The codes differ, but both are of kind Missing.
    EXPECT_FALSE(ops_.open(Utf8(L"none.bin").c_str(), FileAccess::Read, &handle, &failure));
    EXPECT_EQ(failure.code, kIoNotFound);
    EXPECT_EQ(failure.kind, FailureKind::Missing);
    EXPECT_FALSE(
        ops_.open(Utf8(L"no-folder\\none.bin").c_str(), FileAccess::Read, &handle, &failure));
    EXPECT_EQ(failure.code, kIoPathNotFound);
    EXPECT_EQ(failure.kind, FailureKind::Missing);
    FileInfo info;
    const std::string folder = Utf8OfUtf16(std::u16string(folder_.begin(), folder_.end()));
    ASSERT_TRUE(ops_.info_of_name(folder.c_str(), &info, &failure)) << failure.reason;
    EXPECT_EQ(info.kind, FileKind::Directory);
    // Access denied alone could also mean a protected file, so the kind has to tell that the name
    // is a folder.
    EXPECT_FALSE(ops_.open(folder.c_str(), FileAccess::WriteKeeping, &handle, &failure));
    EXPECT_EQ(failure.code, kIoAccessDenied);
    EXPECT_EQ(failure.kind, FailureKind::Directory);
}

TEST_F(WinFileOpsTest, DevicesAndPipesAreNoFiles) {
    FileInfo info;
    FileFailure failure;
    for (const char* device : {"NUL", "nul.txt", "\\\\.\\NUL"}) {
        // Set to the wrong answer before each call, so that neither an untouched info nor the
        // result of the round before can pass.
        info.kind = FileKind::Regular;
        ASSERT_TRUE(ops_.info_of_name(device, &info, &failure)) << device << ": " << failure.reason;
        EXPECT_EQ(info.kind, FileKind::Other) << device;
    }
    // A named pipe with a server but nothing written: told apart at once, with no read that
    // would wait for its writer, and nothing to copy it with.
    const std::wstring pipe = L"\\\\.\\pipe\\zrv-test-" + std::to_wstring(GetCurrentProcessId());
    // Outbound means that the server writes and the client reads, which matches the Read open
    // below. A client can connect as soon as the pipe exists, without the server waiting for it.
    const HANDLE server =
        CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 64, 64, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::string name = Utf8OfUtf16(std::u16string(pipe.begin(), pipe.end()));
    FileHandle handle;
    // Opening a pipe succeeds; it is the kind reported by info that tells a caller it is no file.
    ASSERT_TRUE(ops_.open(name.c_str(), FileAccess::Read, &handle, &failure)) << failure.reason;
    info.kind = FileKind::Regular;
    ASSERT_TRUE(ops_.info(handle, &info, &failure));
    EXPECT_EQ(info.kind, FileKind::Other);
    // This member is empty in the table from SystemFileOps, so a caller has to test it before
    // calling it.
    EXPECT_FALSE(ops_.copy_to_unnamed);
    ops_.close(handle, &failure);
    CloseHandle(server);
}

TEST_F(WinFileOpsTest, AHardLinkIsTheSameFileAndACopyAnother) {
    const std::string name = MakeFile(L"first.bin", "same bytes");
    const std::wstring wide = folder_ + L"\\first.bin";
    const std::wstring link = Wide(L"link.bin");
    const std::wstring copy = Wide(L"copy.bin");
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), wide.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(wide.c_str(), copy.c_str(), TRUE));
    FileInfo first, linked, copied;
    FileFailure failure;
    ASSERT_TRUE(ops_.info_of_name(name.c_str(), &first, &failure)) << failure.reason;
    ASSERT_TRUE(ops_.info_of_name(Utf8(L"link.bin").c_str(), &linked, &failure)) << failure.reason;
    ASSERT_TRUE(ops_.info_of_name(Utf8(L"copy.bin").c_str(), &copied, &failure)) << failure.reason;
    EXPECT_EQ(first.kind, FileKind::Regular);
    EXPECT_EQ(first.size, 10);
    // The copy has the same size and bytes as the original, so an identity drawn from the content
    // would fail the second of these checks.
    EXPECT_EQ(first.identity, linked.identity);
    EXPECT_NE(first.identity, copied.identity);
    // The handle tells the same as the name.
    FileHandle handle;
    ASSERT_TRUE(ops_.open(name.c_str(), FileAccess::Read, &handle, &failure));
    FileInfo opened;
    ASSERT_TRUE(ops_.info(handle, &opened, &failure));
    EXPECT_EQ(opened.identity, first.identity);
    ops_.close(handle, &failure);
}

TEST_F(WinFileOpsTest, StampsAreKeptTo100Nanoseconds) {
    const std::string name = MakeFile(L"stamp.bin", "x");
    FileHandle handle;
    FileFailure failure;
    // The stamps are set through a handle opened for Read, so that access must also carry the
    // right to write attributes, which GENERIC_READ alone does not give.
    ASSERT_TRUE(ops_.open(name.c_str(), FileAccess::Read, &handle, &failure));
    // Each stamp is a multiple of 100, the unit of a Windows file time. The first is too large for
    // a double, whose steps there are 256 ns, and the last checks a value below zero.
    for (int64_t stamp :
         {int64_t{1'700'000'000'123'456'700}, int64_t{946'684'800'000'000'100}, int64_t{-100}}) {
        ASSERT_TRUE(ops_.set_modified(handle, stamp, &failure)) << failure.reason;
        FileInfo info;
        ASSERT_TRUE(ops_.info(handle, &info, &failure));
        EXPECT_EQ(info.modified_ns, stamp);
    }
    ops_.close(handle, &failure);
}

TEST_F(WinFileOpsTest, PositionsBeyond4GiB) {
    const std::string name = MakeFile(L"big.bin", "");
    FileHandle handle;
    FileFailure failure;
    ASSERT_TRUE(ops_.open(name.c_str(), FileAccess::ReadWrite, &handle, &failure));
    DWORD returned = 0;
    // In a sparse file the gap before the far byte takes no disk space. The result is not checked:
    // the positions tested below do not depend on it.
    DeviceIoControl(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle.value)), FSCTL_SET_SPARSE,
                    nullptr, 0, nullptr, 0, &returned, nullptr);
    // 5 GiB + 7 is 5368709127. Cut to 32 bits it would become 1073741831, so losing the high half
    // at any step shows in the checks below.
    constexpr int64_t kFar = (int64_t{5} << 30) + 7;
    EXPECT_EQ(ops_.write_at(handle, "z", 1, kFar, &failure), 1) << failure.reason;
    EXPECT_EQ(ops_.seek(handle, 0, SeekFrom::Current, &failure), 0);  // write_at left it
    EXPECT_EQ(ops_.seek(handle, 0, SeekFrom::End, &failure), kFar + 1);
    FileInfo info;
    ASSERT_TRUE(ops_.info(handle, &info, &failure));
    EXPECT_EQ(info.size, kFar + 1);
    EXPECT_EQ(ops_.seek(handle, kFar, SeekFrom::Start, &failure), kFar);
    char byte = 0;
    EXPECT_EQ(ops_.read(handle, &byte, 1, &failure), 1);
    EXPECT_EQ(byte, 'z');
    // The position is now kFar + 1, the end of the file, where a read returns 0 and not the -1 of
    // a failure.
    EXPECT_EQ(ops_.read(handle, &byte, 1, &failure), 0);
    // The result -1 equals the offset asked for, so the code is checked as well to show that the
    // seek was refused.
    EXPECT_EQ(ops_.seek(handle, -1, SeekFrom::Start, &failure), -1);
    EXPECT_EQ(failure.code, kIoBadArgument);
    // The position is far beyond 3 at this point, so the new length must come from the argument
    // and not from the position.
    ASSERT_TRUE(ops_.truncate(handle, 3, &failure));
    EXPECT_EQ(ops_.seek(handle, 0, SeekFrom::End, &failure), 3);
    ops_.close(handle, &failure);
}

TEST_F(WinFileOpsTest, OnlyHandlesOpenedForWritingTakeWrites) {
    const std::string name = MakeFile(L"w.bin", "abc");
    FileHandle reader, writer;
    FileFailure failure;
    ASSERT_TRUE(ops_.open(name.c_str(), FileAccess::Read, &reader, &failure));
    ASSERT_TRUE(ops_.open(name.c_str(), FileAccess::WriteKeeping, &writer, &failure));
    // Starts as true so that the false expected for the reader has to be stored by the call.
    bool writable = true;
    ASSERT_TRUE(ops_.takes_writes(reader, &writable, &failure));
    EXPECT_FALSE(writable);
    ASSERT_TRUE(ops_.takes_writes(writer, &writable, &failure));
    EXPECT_TRUE(writable);
    // A refused write returns -1, which stays distinct from a count of 0 bytes.
    EXPECT_EQ(ops_.write(reader, "x", 1, &failure), -1);
    EXPECT_EQ(failure.code, kIoAccessDenied);
    ops_.close(writer, &failure);
    ops_.close(reader, &failure);
    EXPECT_EQ(ops_.reason_text(kIoNotFound).empty(), false);
}

}  // namespace
