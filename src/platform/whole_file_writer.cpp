#include "platform/whole_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fd_io.h"

namespace merivs {

namespace {
constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC;
}  // namespace

int write_in_place(int fd, std::string_view contents, bool keep_tail, bool restore) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return errno;
    const off_t old_length = status.st_size;
    const auto length = static_cast<off_t>(contents.size());

    // The new contents overwrite at most their own length of the old ones;
    // only those bytes are needed to put the file back.
    fd_io::ReadResult overwritten;
    if (restore) {
        overwritten =
            fd_io::pread_all(fd, static_cast<std::size_t>(std::min(old_length, length)), 0);
        if (!overwritten.ok()) return overwritten.error;
    }

    // The data are made durable before the old tail is cut, so a full disk
    // found only on the way to the disk still leaves the whole old file.
    int error = fd_io::pwrite_all(fd, contents, 0).error;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0 && !keep_tail && length < old_length) {
        if (::ftruncate(fd, length) != 0 || ::fsync(fd) != 0) error = errno;
    }
    if (error == 0) return 0;
    if (restore) {
        fd_io::pwrite_all(fd, overwritten.bytes, 0);
        ::ftruncate(fd, old_length);
        ::fsync(fd);
    }
    return error;
}

WholeFileWriter::WholeFileWriter(std::string path) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), kOpenFlags);
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = ::open(path_.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666);
        created_ = fd_ >= 0;
        // A dangling symbolic link: create what it names, as opening by name does.
        if (fd_ < 0 && errno == EEXIST) fd_ = ::open(path_.c_str(), kOpenFlags | O_CREAT, 0666);
    }
    if (fd_ < 0) open_error_ = errno;
}

WholeFileWriter::~WholeFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !written_) ::unlink(path_.c_str());
}

int WholeFileWriter::write(std::string_view contents, bool keep_tail) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return errno;
    if (S_ISREG(status.st_mode)) {
        if (const int error = write_in_place(fd_, contents, keep_tail, !created_); error != 0)
            return error;
    } else if (const fd_io::WriteResult sent = fd_io::write_all(fd_, contents); !sent.ok()) {
        // A device or a pipe takes the bytes as a stream; there is nothing to cut or put back.
        return sent.error;
    }
    if (const int error = close_file(); error != 0) return error;
    written_ = true;
    return 0;
}

int WholeFileWriter::close_file() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

}  // namespace merivs
