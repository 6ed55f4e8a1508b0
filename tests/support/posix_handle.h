// The POSIX side of FileOps as a test sees it: the descriptor behind a FileHandle of
// SystemFileOps, and the failures its entries give for an errno value (FailureFromErrno).
#pragma once

#include "host/file_ops.h"
#include "host/posix_file_ops.h"

inline int Fd(FileHandle handle) { return static_cast<int>(handle.value); }
