// The file layer's failure for an errno value.
#include "host/errno_failure.h"

#include <cerrno>
#include <cstring>

namespace {

// Several errors share a low code; the rest keep their number, so that error 28 gives 1028, the
// value of kIoDiskFull.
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

// Groups errors differently from the codes: ENOTDIR joins ENOENT here despite its own code, and
// EISDIR stands apart from EACCES, whose code it shares.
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

// The text is copied into the failure's string, so a later strerror call cannot change it.
FileFailure FailureFromErrno(int error) {
    return FileFailure{CodeFromErrno(error), KindFromErrno(error), std::strerror(error)};
}
