#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Reading and writing whole runs of bytes on a file descriptor, retried
// across signals and short transfers. Failures come back as the errno of
// the call that failed; nothing here throws.
namespace merivs::fd_io {

// How a write ended: `written` bytes went out, then `error` (0 when all did).
struct WriteResult {
    std::size_t written = 0;
    int error = 0;
    bool ok() const { return error == 0; }
};

// What a read gave: the bytes, the errno of a failed call (0 when none),
// and whether the descriptor held more than the limit asked for.
struct ReadResult {
    std::string bytes;
    int error = 0;
    bool more = false;
    bool ok() const { return error == 0; }
};

inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// Writes all of `bytes`. A non-blocking descriptor that is full is waited
// for. Async-signal-safe, so a signal handler may use it.
WriteResult write_all(int fd, std::string_view bytes);

// Writes all of `bytes` at `offset`, leaving the file offset alone.
WriteResult pwrite_all(int fd, std::string_view bytes, off_t offset);

// Everything `fd` gives until its end (pipes and terminals included), at
// most `limit` bytes; `more` says that the end lay beyond the limit.
ReadResult read_all(int fd, std::size_t limit = kNoLimit);

// Opens `path` (relative to the folder `folder_fd`, or AT_FDCWD) with
// `flags` as a regular file: without waiting, as a pipe's or a device's
// open may, and refusing anything else (EISDIR for a folder, ENXIO for the
// rest). The descriptor, or -1 with errno set.
int open_regular(int folder_fd, const char* path, int flags);

// The regular file named `path` (open_regular) read as read_all reads a
// descriptor, from `offset` on.
ReadResult read_file(const std::string& path, std::size_t limit = kNoLimit, off_t offset = 0);

// Up to `length` bytes from `offset`, fewer where the file ends first.
ReadResult pread_all(int fd, std::size_t length, off_t offset);

}  // namespace merivs::fd_io
