#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace merivs::utf8 {

// Decodes the character at `pos` of `text` and moves `pos` past it. None
// (and `pos` past one byte) when the bytes there are not well-formed UTF-8:
// overlong forms, surrogates and code points above U+10FFFF included.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos);

// `code_point` encoded as UTF-8 and appended to `out`.
void append(std::string& out, char32_t code_point);

}  // namespace merivs::utf8
