#pragma once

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
    FdByteOutput(int fd, OnFailure on_failure) : fd_(fd), on_failure_(on_failure) {}
    void write(std::string_view bytes) override;

  private:
    int fd_;
    OnFailure on_failure_;
};

}  // namespace merivs
