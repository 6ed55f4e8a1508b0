// The report's target: the non-emptying write mode of the file layer, the cut to length 0,
// and the refusal of every target that is no regular file or is one of the compared files,
// touching nothing of it.
#include "commands/report_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/fixture_files.h"
#include "support/posix_handle.h"

namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(ReportTarget, WriteKeepingOpensWithoutEmptyingAndNeverBlocks) {
    ScratchFolder dir;
    const std::string name = dir.Write("old", "old content");
    FileLayer layer;
    const auto real_open = layer.ops.open;
    FileAccess seen_access = FileAccess::Read;
    int seen_flags = 0;
    layer.ops.open = [&](const char* path, FileAccess access, FileHandle* handle,
                         FileFailure* failure) {
        seen_access = access;
        seen_flags = OpenFlags(access);
        return real_open(path, access, handle, failure);
    };
    DiskFile file;
    ASSERT_EQ(OpenFile(layer, name, file, OpenMode::WriteKeeping), 0);
    EXPECT_EQ(seen_access, FileAccess::WriteKeeping);
    EXPECT_EQ(seen_flags & O_ACCMODE, O_WRONLY);
    EXPECT_EQ(seen_flags & (O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC),
              O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    EXPECT_EQ(::fcntl(Fd(file.handle), F_GETFL) & O_NONBLOCK, 0)
        << "non-blocking only for the open";
    EXPECT_EQ(Text(dir.Read("old")), "old content");
    WriteBlock(layer, file, "NEW", 3);
    EXPECT_EQ(Text(dir.Read("old")), "NEW content");
    TruncateFile(layer, file, 0);
    EXPECT_EQ(FileLength(layer, file), 0);
    CloseFile(layer, file);
    EXPECT_EQ(FetchIoResult(layer), 0);

    ASSERT_EQ(OpenFile(layer, dir.Path("new"), file, OpenMode::WriteKeeping), 0);
    CloseFile(layer, file);
    EXPECT_EQ(Text(dir.Read("new")), "");
    TruncateFile(layer, file, 0);
    EXPECT_EQ(FetchIoResult(layer), kIoFileNotOpen);
}

// Every target, by every kind of name, checked against the two compared files.
TEST(ReportTarget, RefusedTargetsAreLeftUntouched) {
    ScratchFolder dir;
    const std::string first = dir.Write("first.bin", "first bytes");
    const std::string second = dir.Write("second.bin", "second bytes");
    dir.Write("old.txt", "an old report");
    ASSERT_EQ(::link(first.c_str(), dir.Path("hard").c_str()), 0);
    ASSERT_EQ(::symlink(second.c_str(), dir.Path("soft").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.Path("folder").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.Path("read fifo").c_str(), 0600), 0);
    // A reader on the second FIFO: its open for writing would then succeed at once.
    const int reader = ::open(dir.Path("read fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    struct Case {
        const char* what;
        std::string name;
        TargetOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"a new file", dir.Path("new.txt"), TargetOutcome::Opened},
        {"an old report is emptied", dir.Path("old.txt"), TargetOutcome::Opened},
        {"the first file", first, TargetOutcome::IsCompared},
        {"the second file", second, TargetOutcome::IsCompared},
        {"the first by another name", dir.path + "/./folder/../first.bin",
         TargetOutcome::IsCompared},
        {"a hard link of the first", dir.Path("hard"), TargetOutcome::IsCompared},
        {"a symbolic link to the second", dir.Path("soft"), TargetOutcome::IsCompared},
        {"a FIFO without a reader", dir.Path("fifo"), TargetOutcome::NotRegular},
        {"a FIFO with a reader", dir.Path("read fifo"), TargetOutcome::NotRegular},
        {"a folder", dir.Path("folder"), TargetOutcome::Failed},
        {"a device", "/dev/null", TargetOutcome::NotRegular},
        {"a missing folder", dir.Path("no/such"), TargetOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileLayer layer;
        DiskFile a, b, target;
        ASSERT_EQ(OpenFile(layer, first, a, OpenMode::Read), 0);
        ASSERT_EQ(OpenFile(layer, second, b, OpenMode::Read), 0);
        uint16_t code = 0;
        EXPECT_EQ(OpenReportTarget(layer, c.name, ComparedFiles{&a, &b}, target, &code), c.outcome);
        EXPECT_EQ(layer.IoResult, 0);
        EXPECT_EQ(target.is_open, c.outcome == TargetOutcome::Opened);
        if (c.outcome == TargetOutcome::Failed) {
            EXPECT_NE(code, 0);
        }
        if (target.is_open) {
            EXPECT_EQ(FileLength(layer, target), 0);
            CloseFile(layer, target);
        }
        CloseFile(layer, a);
        CloseFile(layer, b);
        EXPECT_EQ(Text(dir.Read("first.bin")), "first bytes");
        EXPECT_EQ(Text(dir.Read("second.bin")), "second bytes");
    }
    EXPECT_EQ(Text(dir.Read("old.txt")), "");
    ::close(reader);
}

TEST(ReportTarget, AnOpenOutputThatIsACompareFileIsRefused) {
    ScratchFolder dir;
    const std::string first = dir.Write("first.bin", "first bytes");
    const std::string second = dir.Write("second.bin", "second bytes");
    const std::string other = dir.Write("other.txt", "");
    FileLayer layer;
    DiskFile a, b;
    ASSERT_EQ(OpenFile(layer, first, a, OpenMode::Read), 0);
    ASSERT_EQ(OpenFile(layer, second, b, OpenMode::Read), 0);
    for (const auto& [name, outcome] :
         {std::pair{second, TargetOutcome::IsCompared}, std::pair{other, TargetOutcome::Opened}}) {
        DiskFile output;
        output.handle = FileHandle{::open(name.c_str(), O_WRONLY | O_APPEND)};
        ASSERT_GE(output.handle.value, 0);
        output.is_open = true;
        uint16_t code = 0;
        EXPECT_EQ(CheckOutputTarget(layer, output, ComparedFiles{&a, &b}, &code), outcome);
        CloseFile(layer, output);
    }
    DiskFile closed;
    closed.handle = FileHandle{1000};  // no such descriptor
    closed.is_open = true;
    uint16_t code = 0;
    EXPECT_EQ(CheckOutputTarget(layer, closed, ComparedFiles{&a, &b}, &code),
              TargetOutcome::Failed);
    EXPECT_EQ(code, kOtherErrorBase + EBADF);
    EXPECT_EQ(layer.IoResult, 0);
    // Open, but for reading only (a closed standard output held on /dev/null): a write would
    // fail with EBADF, and so does the check.
    DiskFile reading;
    reading.handle = FileHandle{::open(other.c_str(), O_RDONLY)};
    ASSERT_GE(reading.handle.value, 0);
    reading.is_open = true;
    code = 0;
    EXPECT_EQ(CheckOutputTarget(layer, reading, ComparedFiles{&a, &b}, &code),
              TargetOutcome::Failed);
    EXPECT_EQ(code, kOtherErrorBase + EBADF);
    EXPECT_EQ(layer.IoResult, 0);
    CloseFile(layer, reading);
    CloseFile(layer, a);
    CloseFile(layer, b);
}

// A compared loop device reads its blocks from its backing file: that file is refused as the
// target as a compared file is, whatever the name. A stand-in for the device (a file marked as
// a block device) and a loop look-up a test gives make this run without loop devices.
TEST(ReportTarget, TheFileACompareLoopDeviceReadsIsRefused) {
    ScratchFolder dir;
    const std::string image = dir.Write("disk.img", "the image's bytes");
    const std::string device = dir.Write("loop0", "the image's bytes");
    const std::string other = dir.Write("other.img", "other bytes");
    ASSERT_EQ(::link(image.c_str(), dir.Path("image link").c_str()), 0);

    // What the look-up answers for the stand-in.
    enum class LookUp { Image, NothingBound, Fails };
    struct Case {
        const char* what;
        bool is_block_device;  // the stand-in is marked as a block device
        LookUp look_up;
        std::string name;
        TargetOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"the backing file", true, LookUp::Image, image, TargetOutcome::IsCompared},
        {"the backing file by another name", true, LookUp::Image, dir.Path("image link"),
         TargetOutcome::IsCompared},
        {"another file", true, LookUp::Image, dir.Path("report.txt"), TargetOutcome::Opened},
        {"no loop device, or one with no file bound", true, LookUp::NothingBound, image,
         TargetOutcome::Opened},
        {"a look-up that fails", true, LookUp::Fails, image, TargetOutcome::Failed},
        {"a regular file is not looked up", false, LookUp::Image, image, TargetOutcome::Opened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("disk.img", "the image's bytes");
        struct stat image_info {};
        ASSERT_EQ(::stat(image.c_str(), &image_info), 0);
        FileLayer layer;
        DiskFile loop, b, target;
        ASSERT_EQ(OpenFile(layer, device, loop, OpenMode::Read), 0);
        ASSERT_EQ(OpenFile(layer, other, b, OpenMode::Read), 0);
        loop.is_block_device = c.is_block_device;
        std::vector<FileHandle> looked_up;
        layer.ops.loop_backing = [&](FileHandle handle, bool* bound, FileIdentity* backing,
                                     FileFailure* failure) {
            looked_up.push_back(handle);
            *bound = false;
            if (handle != loop.handle || c.look_up == LookUp::NothingBound) return true;
            if (c.look_up == LookUp::Fails) {
                *failure = FailureFromErrno(EIO);
                return false;
            }
            *bound = true;
            *backing = FileIdentity{image_info.st_dev, image_info.st_ino};
            return true;
        };
        uint16_t code = 0;
        EXPECT_EQ(OpenReportTarget(layer, c.name, ComparedFiles{&loop, &b}, target, &code),
                  c.outcome);
        EXPECT_EQ(layer.IoResult, 0);
        EXPECT_EQ(code, c.outcome == TargetOutcome::Failed ? kOtherErrorBase + EIO : 0);
        // Only the file marked as a block device is looked up.
        EXPECT_EQ(looked_up, c.is_block_device ? std::vector<FileHandle>{loop.handle}
                                               : std::vector<FileHandle>{});
        if (c.outcome != TargetOutcome::Opened) {
            EXPECT_EQ(Text(dir.Read("disk.img")), "the image's bytes");
        }
        CloseFile(layer, target);
        CloseFile(layer, loop);
        CloseFile(layer, b);
    }
}

// The system's loop look-up on a descriptor that is no loop device says so, so that such a
// compared file reads no other file.
TEST(ReportTarget, TheSystemsLoopLookUpOfAFileThatIsNoLoopDevice) {
    ScratchFolder dir;
    const std::string name = dir.Write("plain", "bytes");
    const int fd = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    bool bound = true;
    FileIdentity backing;
    FileFailure failure;
    EXPECT_TRUE(SystemFileOps().loop_backing(FileHandle{fd}, &bound, &backing, &failure));
    EXPECT_FALSE(bound);
    ::close(fd);
}

}  // namespace
