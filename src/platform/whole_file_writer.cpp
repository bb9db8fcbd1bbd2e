#include "platform/whole_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fd_io.h"
#include "platform/files.h"
#include "toolkit/failure.h"

namespace merivs {

namespace {

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC;

[[noreturn]] void fail(int errno_value) {
    throw Failure(files::failure_message(errno_value, failure::kPathNotFound));
}

}  // namespace

WholeFileWriter::WholeFileWriter(std::string path) : path_(std::move(path)) {
    if (path_.empty()) throw Failure(failure::kBadFileNameOrNumber);
    fd_ = ::open(path_.c_str(), kOpenFlags);
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = ::open(path_.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666);
        created_ = fd_ >= 0;
        // A dangling symbolic link: create what it names, as opening by name does.
        if (fd_ < 0 && errno == EEXIST) fd_ = ::open(path_.c_str(), kOpenFlags | O_CREAT, 0666);
    }
    if (fd_ < 0) fail(errno);
}

WholeFileWriter::~WholeFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !written_) ::unlink(path_.c_str());
}

void WholeFileWriter::write(std::string_view contents) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) fail(errno);
    if (S_ISREG(status.st_mode)) {
        write_in_place(contents);
    } else if (const fd_io::WriteResult sent = fd_io::write_all(fd_, contents); !sent.ok()) {
        // A device or a pipe takes the bytes as a stream; there is nothing to cut or put back.
        fail(sent.error);
    }
    close_file();
    written_ = true;
}

void WholeFileWriter::write_in_place(std::string_view contents) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) fail(errno);
    const off_t old_length = status.st_size;
    const auto length = static_cast<off_t>(contents.size());

    // The new contents overwrite at most their own length of the old ones;
    // only those bytes are needed to put the file back.
    fd_io::ReadResult overwritten;
    if (!created_) {
        overwritten =
            fd_io::pread_all(fd_, static_cast<std::size_t>(std::min(old_length, length)), 0);
        if (!overwritten.ok()) fail(overwritten.error);
    }

    // The data are made durable before the old tail is cut, so a full disk
    // found only on the way to the disk still leaves the whole old file.
    const fd_io::WriteResult written = fd_io::pwrite_all(fd_, contents, 0);
    int error = written.error;
    if (error == 0 && ::fsync(fd_) != 0) error = errno;
    if (error == 0 && ::ftruncate(fd_, length) != 0) error = errno;
    if (error == 0) return;
    if (!created_) {
        fd_io::pwrite_all(fd_, overwritten.bytes, 0);
        ::ftruncate(fd_, old_length);
        ::fsync(fd_);
    }
    fail(error);
}

void WholeFileWriter::close_file() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

}  // namespace merivs
