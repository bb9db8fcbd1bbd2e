#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace merivs {

// Streams of bytes by name, for batch mode's inputs and outputs; platform
// implements them over files and the standard streams. Failures are
// Failure, its text the reason ("No such file or directory").

// One open input, read from the start.
class ByteInput {
  public:
    virtual ~ByteInput() = default;
    // Up to `size` bytes into `buffer`; 0 at the end.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Whether opening the name again gives the same bytes again: a named
    // file, not standard input, a pipe or a terminal.
    virtual bool rereadable() const = 0;
    // Its length, where it can be read from any place (a regular file, to
    // which seek moves); nothing for a stream, which is read in order only.
    virtual std::optional<std::uint64_t> length() const { return std::nullopt; }
    // Reads on from `offset`, where length() gives a length.
    virtual void seek(std::uint64_t offset) { (void)offset; }
};

// Opens inputs by name; "-" is standard input. May be called from several
// threads at once.
class ByteInputs {
  public:
    virtual ~ByteInputs() = default;
    virtual std::unique_ptr<ByteInput> open(const std::string& name) = 0;
};

// Standard output or standard error.
class ByteOutput {
  public:
    virtual ~ByteOutput() = default;
    virtual void write(std::string_view bytes) = 0;

    // Whether everything written can be taken back, leaving the output as
    // it was found: a regular file written at its end can be cut back to
    // that length, a pipe or a terminal cannot.
    virtual bool can_take_back() const { return false; }
    // Takes back everything written so far, where can_take_back says it can.
    virtual void take_back() {}
};

}  // namespace merivs
