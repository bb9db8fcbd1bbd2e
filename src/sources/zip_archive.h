#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/byte_streams.h"

namespace merivs {

// A zip archive read where it lies, through an input that can be read from
// any place (a regular file): its members are listed from its central
// directory and each is inflated as it is read, never unpacked to disk.
// One member is read at a time. Throws Failure where the input cannot be
// read, and InputError where it is not a zip or a member is damaged.
class ZipArchive {
  public:
    explicit ZipArchive(std::unique_ptr<ByteInput> input);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    // Every member's name, in the archive's order.
    const std::vector<std::string>& members() const { return members_; }
    // The member called `name`, read from its start; the archive outlives it.
    std::unique_ptr<ByteInput> open(const std::string& name);

    // The input as minizip's file functions move about in it.
    struct Stream;

  private:
    class Member;

    std::unique_ptr<ByteInput> input_;
    std::unique_ptr<Stream> stream_;
    void* unzip_ = nullptr;
    std::vector<std::string> members_;
};

// Whether `bytes`, an input's first, are those of a zip archive.
bool starts_as_zip(std::string_view bytes);

}  // namespace merivs
