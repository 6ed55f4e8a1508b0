// The file layer's failure for a C library errno value, the same on every system that has them.
//
// FailureFromErrno gives the code (ENOENT 2; ENOTDIR and ENAMETOOLONG 3; EMFILE and ENFILE 4;
// EACCES, EPERM, EROFS and EISDIR 5; every other value kOtherErrorBase + errno, never 0), the kind
// (Missing for ENOENT and ENOTDIR, Directory for EISDIR, NotRegular for ENXIO) and the system's
// text. The POSIX file layer turns every failed call into its failure through it; tests inject
// failures through it on every system, so that they expect the same codes and kinds everywhere.
#pragma once

#include "host/file_ops.h"

FileFailure FailureFromErrno(int error);
