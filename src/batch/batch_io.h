#pragma once

#include <cstddef>
#include <string>

#include "toolkit/byte_streams.h"

namespace merivs {

// The start of `input`: everything when it holds at most `limit` bytes,
// otherwise `limit` + 1 bytes, no more read.
std::string read_up_to(ByteInput& input, std::size_t limit);

}  // namespace merivs
