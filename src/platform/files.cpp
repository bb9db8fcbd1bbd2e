/*
 * Sorts errno values from file operations into the program's few failure texts, so a caller can
 * show the user a kind of trouble instead of a number. Values not listed end up as kDiskNotReady.
 */
#include "platform/files.h"

#include <cerrno>

#include "toolkit/failure.h"

namespace merivs::files {

std::string failure_message(int errno_value, const char* missing) {
    switch (errno_value) {
        case ENOENT:
        // A path that runs through a plain file reads as missing, like ENOENT.
        case ENOTDIR:
            return missing;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return failure::kPermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return failure::kDiskFull;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return failure::kBadFileName;
        case EISDIR:
        case ELOOP:
        case EEXIST:
        case EBUSY:
            return failure::kPathFileAccessError;
        case EIO:
            return failure::kDeviceIoError;
        case ENXIO:
        case ENODEV:
            return failure::kDeviceUnavailable;
        default:
            return failure::kDiskNotReady;
    }
}

}  // namespace merivs::files
