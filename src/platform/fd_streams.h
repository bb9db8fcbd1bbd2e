#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/byte_streams.h"

namespace merivs {

// Inputs as files of the file system, "-" standard input.
class FdByteInputs : public ByteInputs {
  public:
    std::unique_ptr<ByteInput> open(const std::string& name) override;
};

// A file descriptor written in full. A failure is Failure with the reason,
// or, for standard error, where nobody would hear of it, passed over.
class FdByteOutput : public ByteOutput {
  public:
    enum class OnFailure { kThrow, kIgnore };
    // What is written can be taken back when `fd` is a regular file written
    // at its end, not appended to; nor when `neighbour` (another descriptor
    // the run writes, -1 for none) writes into the same file elsewhere, as
    // `>file 2>>file` has it: cutting the file back would cut its lines.
    FdByteOutput(int fd, OnFailure on_failure, int neighbour = -1);
    void write(std::string_view bytes) override;
    bool can_take_back() const override { return start_ >= 0; }
    // A failure to cut the file back is handled as a failure to write.
    void take_back() override;

  private:
    int fd_;
    OnFailure on_failure_;
    off_t start_ = -1;  // the file's length when it was found, -1 if it cannot be cut back
};

}  // namespace merivs
