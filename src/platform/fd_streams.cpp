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

  private:
    int fd_;
    bool owned_;
};

}  // namespace

std::unique_ptr<ByteInput> FdByteInputs::open(const std::string& name) {
    if (name == "-") return std::make_unique<FdInput>(STDIN_FILENO, false);
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Failure(std::strerror(errno));
    return std::make_unique<FdInput>(fd, true);
}

void FdByteOutput::write(std::string_view bytes) {
    const fd_io::WriteResult sent = fd_io::write_all(fd_, bytes);
    if (!sent.ok() && on_failure_ == OnFailure::kThrow) throw Failure(std::strerror(sent.error));
}

}  // namespace merivs
