/*
 * Formats a float with std::to_chars, which ignores the locale and writes no terminator, so the
 * string is built up to the end pointer it returns.
 */
#include "batch/float_text.h"

#include <array>
#include <charconv>

namespace merivs {

std::string float_text(float value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

}  // namespace merivs
