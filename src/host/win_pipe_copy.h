// The Win32 side of FileOps for pipes: a pipe's bytes copied into a temporary file that is
// deleted when its last handle closes, and a file opened once more with a position of its own.
#pragma once

#include <functional>

#include "host/file_ops.h"

bool CopyToTemporaryFile(FileHandle source, const std::function<void(int64_t)>& progress,
                         FileHandle* copy, FileFailure* failure);
bool ReopenForReading(FileHandle handle, FileHandle* fresh, FileFailure* failure);
