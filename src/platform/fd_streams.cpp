/*
 * Puts file descriptors behind the program's byte streams. FdByteInputs hands out FdInput objects,
 * while FdByteOutput sends through fd_io and notes at construction where its file ended. take_back
 * cuts the file to that point, so it may be called only while can_take_back holds.
 */
#include "platform/fd_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd_io.h"
#include "toolkit/failure.h"

namespace merivs {

namespace {

// `owned_` separates a file opened by name, closed with the object, from standard input, which
// stays open. Copies are forbidden because two owners would close one descriptor twice.
class FdInput : public ByteInput {
  public:
    FdInput(int fd, bool owned) : fd_(fd), owned_(owned) {}
    FdInput(const FdInput&) = delete;
    FdInput& operator=(const FdInput&) = delete;
    ~FdInput() override {
        if (owned_) ::close(fd_);
    }

    std::size_t read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) throw Failure(std::strerror(errno));
        }
    }

    // Standard input opened again is the same descriptor where the last
    // read left it, even when it is a regular file, so only a named file
    // gives its bytes again.
    bool rereadable() const override {
        struct stat status {};
        return owned_ && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
    }

    std::optional<std::uint64_t> length() const override {
        struct stat status {};
        if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
        return static_cast<std::uint64_t>(status.st_size);
    }

    void seek(std::uint64_t offset) override {
        if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
            throw Failure(std::strerror(errno));
    }

  private:
    int fd_;
    bool owned_;
};

// Where a regular file written at its own end stands, or -1.
off_t end_written_at(int fd, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    // In append mode writes go to the end whatever the offset says, so the offset proves nothing.
    if (flags < 0 || (flags & O_APPEND) != 0) return -1;
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    // A new empty file gives 0, and 120 bytes with the offset at 120 give 120. Offset 0 in those
    // 120 bytes gives -1: cutting there would drop bytes that stood before the run.
    return offset == status.st_size ? offset : -1;
}

}  // namespace

FdByteOutput::FdByteOutput(int fd, OnFailure on_failure, int neighbour)
    : fd_(fd), on_failure_(on_failure) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return;
    start_ = end_written_at(fd, status);
    struct stat neighbour_status {};
    // Equal device and inode mean one file. Under `>file 2>&1` both descriptors share an offset,
    // find the same end, and `start_` stays.
    if (start_ >= 0 && neighbour >= 0 && ::fstat(neighbour, &neighbour_status) == 0 &&
        neighbour_status.st_dev == status.st_dev && neighbour_status.st_ino == status.st_ino &&
        end_written_at(neighbour, neighbour_status) != start_)
        start_ = -1;
}

void FdByteOutput::take_back() {
    // Truncating does not move the offset; without the seek the next write would leave a gap of
    // zeros.
    const bool cut = ::ftruncate(fd_, start_) == 0 && ::lseek(fd_, start_, SEEK_SET) == start_;
    if (!cut && on_failure_ == OnFailure::kThrow) throw Failure(std::strerror(errno));
}

std::unique_ptr<ByteInput> FdByteInputs::open(const std::string& name) {
    if (name == "-") return std::make_unique<FdInput>(STDIN_FILENO, false);
    // A plain open, not open_regular, so a named pipe can be an input too.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Failure(std::strerror(errno));
    return std::make_unique<FdInput>(fd, true);
}

void FdByteOutput::write(std::string_view bytes) {
    const fd_io::WriteResult sent = fd_io::write_all(fd_, bytes);
    if (!sent.ok() && on_failure_ == OnFailure::kThrow) throw Failure(std::strerror(sent.error));
}

}  // namespace merivs
