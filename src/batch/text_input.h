#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "toolkit/byte_streams.h"

namespace merivs {

// An input read as UTF-8: UTF-16 that starts with a byte order mark (a
// spreadsheet's "Unicode text"), in either byte order, is converted as it
// is read, the mark becoming UTF-8's; anything else passes as it is.
// Throws InputError, naming the line, for UTF-16 that is not well
// formed (a lone surrogate, an odd last byte).
class TextInput : public ByteInput {
  public:
    explicit TextInput(std::unique_ptr<ByteInput> source) : source_(std::move(source)) {}

    std::size_t read(char* buffer, std::size_t size) override;
    bool rereadable() const override { return source_->rereadable(); }

  private:
    enum class Encoding { kUnknown, kAsIs, kLittleEndian, kBigEndian };

    void sniff();
    std::size_t convert(std::size_t want);

    std::unique_ptr<ByteInput> source_;
    Encoding encoding_ = Encoding::kUnknown;
    std::string raw_;  // read, not yet converted or handed out
    std::size_t raw_at_ = 0;
    std::string converted_;  // UTF-8 not yet handed out
    std::size_t converted_at_ = 0;
    char16_t high_surrogate_ = 0;  // the first half of a pair, waiting for the second
    int line_ = 1;                 // the line converted so far ends on
    bool at_end_ = false;
};

}  // namespace merivs
