// The Win32 side of FileOps, for what its other files and its tests need of it.
//
// FailureOfWin32Error is how every entry turns a Win32 error into the layer's failure: the
// codes callers tell apart as they are (2 missing file, 3 missing folder or a name too long or
// malformed, 4 too many open files, 5 access denied or write-protected), a full disk as
// kIoDiskFull, a negative seek or a bad argument as kIoBadArgument, every other error as
// kOtherErrorBase + the error; the kind (missing, a pipe or device not ready); and the system's
// own words for it.
#pragma once

#include <windows.h>

#include "host/file_ops.h"

FileFailure FailureOfWin32Error(DWORD error);
