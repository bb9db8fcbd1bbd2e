#include "platform/renamed_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/fd_io.h"

namespace merivs {

namespace {

// The file a name stands for: a symbolic link's target, else the name.
int resolve_link(const std::string& path, std::string& target) {
    struct stat status {};
    target = path;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    // A link to nothing yet: the file is created where the link points.
    if (!real) return errno == ENOENT ? 0 : errno;
    target = real.get();
    return 0;
}

// The permissions a new file gets from open(2) with 0666.
mode_t default_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int write_temporary(int fd, const std::string& target, std::string_view contents) {
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : default_mode();
    if (::fchmod(fd, mode) != 0) return errno;
    if (const fd_io::WriteResult sent = fd_io::write_all(fd, contents); !sent.ok())
        return sent.error;
    if (::fsync(fd) != 0) return errno;
    return 0;
}

}  // namespace

int write_and_rename(const std::string& path, std::string_view contents) {
    std::string target;
    if (const int error = resolve_link(path, target); error != 0) return error;
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    std::string temporary =
        target.substr(0, name_start) + "." + target.substr(name_start) + ".XXXXXX";

    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int error = write_temporary(fd, target, contents);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself reaches the disk with the folder.
    if (const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
    return 0;
}

}  // namespace merivs
