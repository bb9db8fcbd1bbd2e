/*
 * Moves whole runs of bytes by calling the system until the run is done, the input ends or a call
 * fails for good. The writers count what has gone out, so a short transfer resumes at the next
 * byte; the readers keep the bytes that came before an error and return them with it. read_file
 * joins two of the others: open_regular vets the file, then read_all empties the descriptor.
 */
#include "platform/fd_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace merivs::fd_io {

namespace {

// Blocks until a non-blocking descriptor takes bytes again; false when it never will.
bool wait_writable(int fd) {
    pollfd out{fd, POLLOUT, 0};
    for (;;) {
        // An error or a hang-up also ends the wait as true; the write that follows then reports
        // the actual reason.
        if (::poll(&out, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

WriteResult write_all(int fd, std::string_view bytes) {
    WriteResult result;
    while (result.written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + result.written, bytes.size() - result.written);
        if (n >= 0) {
            result.written += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        // If the wait itself fails, errno is by now poll's, and that is the error returned.
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable(fd)) continue;
        result.error = errno;
        break;
    }
    return result;
}

WriteResult pwrite_all(int fd, std::string_view bytes, off_t offset) {
    WriteResult result;
    while (result.written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + result.written, bytes.size() - result.written,
                                   offset + static_cast<off_t>(result.written));
        if (n >= 0) {
            result.written += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        result.error = errno;
        break;
    }
    return result;
}

ReadResult read_all(int fd, std::size_t limit) {
    ReadResult result;
    std::array<char, 65536> buffer;
    for (;;) {
        // One byte past the limit is asked for, to tell "exactly the limit" from "more".
        const std::size_t room = limit - result.bytes.size();
        // The sum cannot overflow, since one is added only to a room smaller than the buffer. With
        // a limit of 10 and 4 bytes held, room is 6 and 7 are asked for: 7 arriving means keep 6
        // and set `more`.
        const std::size_t ask = room < buffer.size() ? room + 1 : buffer.size();
        const ssize_t got = ::read(fd, buffer.data(), ask);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = errno;
            return result;
        }
        if (got == 0) return result;
        const auto count = static_cast<std::size_t>(got);
        if (count > room) {
            result.bytes.append(buffer.data(), room);
            result.more = true;
            return result;
        }
        result.bytes.append(buffer.data(), count);
    }
}

int open_regular(int folder_fd, const char* path, int flags) {
    // The type is checked on the open descriptor, not on the path, so a rename in between cannot
    // swap the file that was judged.
    const int fd = ::openat(folder_fd, path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    int error = ::fstat(fd, &status) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(status.st_mode)) error = S_ISDIR(status.st_mode) ? EISDIR : ENXIO;
    // O_NONBLOCK served the open alone; it is cleared unless the caller asked for it.
    if (error == 0 && (flags & O_NONBLOCK) == 0 &&
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0) return fd;
    ::close(fd);
    // Set after the close, which may overwrite errno.
    errno = error;
    return -1;
}

ReadResult read_file(const std::string& path, std::size_t limit, off_t offset) {
    const int fd = open_regular(AT_FDCWD, path.c_str(), O_RDONLY);
    if (fd < 0 || (offset != 0 && ::lseek(fd, offset, SEEK_SET) < 0)) {
        ReadResult failed;
        failed.error = errno;
        if (fd >= 0) ::close(fd);
        return failed;
    }
    ReadResult result = read_all(fd, limit);
    ::close(fd);
    return result;
}

ReadResult pread_all(int fd, std::size_t length, off_t offset) {
    ReadResult result;
    result.bytes.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, result.bytes.data() + done, length - done,
                                  offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Drops the zeros that resize put beyond the bytes read.
    result.bytes.resize(done);
    return result;
}

}  // namespace merivs::fd_io
