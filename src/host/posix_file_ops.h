// The POSIX side of FileOps, for what a test of the file layer needs to see of it.
//
// Every entry of SystemFileOps turns an errno value into the layer's failure through
// FailureFromErrno (errno_failure.h). OpenFlags gives the flags the open entry passes to open(2)
// for an access. RetriedOnInterrupt makes a call (one that gives a negative value and sets errno
// when it fails) again while it fails with EINTR, as every entry does.
#pragma once

#include <cerrno>

#include "host/errno_failure.h"
#include "host/file_ops.h"

// The copy of a pipe and the second open of a file through its handle (posix_pipe_copy.cpp).
// TemporaryFolder is where the copy goes: $TMPDIR, or the system's folder when that is unset or
// empty.
bool CopyToUnnamedFile(FileHandle source, const std::function<void(int64_t)>& progress,
                       FileHandle* copy, FileFailure* failure);
bool ReopenForReading(FileHandle handle, FileHandle* fresh, FileFailure* failure);
std::string TemporaryFolder();
int OpenFlags(FileAccess access);

template <typename Call>
auto RetriedOnInterrupt(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}
