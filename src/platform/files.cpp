#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "toolkit/failure.h"

namespace merivs::files {

std::string failure_message(int errno_value, const char* missing) {
    switch (errno_value) {
        case ENOENT:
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

FileBytes read_to_end(int fd) {
    FileBytes file;
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {{}, errno};
        if (got == 0) return file;
        file.bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

FileBytes read_file_to_end(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {{}, errno};
    FileBytes file = read_to_end(fd);
    ::close(fd);
    return file;
}

}  // namespace merivs::files
