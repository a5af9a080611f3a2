/*
 * Folds the many Unix error numbers into the few the program reports, several sharing one result
 * and unlisted ones becoming the general failure.
 */
#include "runtime/io_error.h"

#include <cerrno>

namespace devuva {

uint16_t IoErrorFromErrno(int error, IoDirection direction) {
    switch (error) {
        case 0:
            return kIoOk;
        case ENOENT:
            return kIoFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kIoPathNotFound;
        case EMFILE:
        case ENFILE:
            return kIoTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY:
            return kIoAccessDenied;
        case EBADF:
            return kIoInvalidHandle;
        case ENOSPC:
        // A spent quota or a file over the size limit reports the same number, 101, as a full
        // disk.
        case EDQUOT:
        case EFBIG:
            return kIoDiskWrite;
        case EROFS:
            return kIoWriteProtected;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return kIoNotReady;
        case EIO:
            // Only EIO depends on the direction; kOther counts as writing here.
            return direction == IoDirection::kReading ? kIoReadFault : kIoWriteFault;
        default:
            return kIoGeneralFailure;
    }
}

}  // namespace devuva
