// Failures the tests inject in the C runtime's terms (errno values, as the POSIX side of the
// seam tells them), made on Windows the same way, so that a test of the layer's answer to a
// failed read or open expects the same codes and kinds on both systems.
#include <cstring>

#include "host/posix_file_ops.h"

namespace {

uint16_t CodeFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return kIoNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kIoPathNotFound;
        case EMFILE:
        case ENFILE:
            return kIoTooManyFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return kIoAccessDenied;
        default:
            return static_cast<uint16_t>(kOtherErrorBase + error);
    }
}

FailureKind KindFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FailureKind::Missing;
        case EISDIR:
            return FailureKind::Directory;
        case ENXIO:
            return FailureKind::NotRegular;
        default:
            return FailureKind::Other;
    }
}

}  // namespace

FileFailure FailureFromErrno(int error) {
    return FileFailure{CodeFromErrno(error), KindFromErrno(error), std::strerror(error)};
}
