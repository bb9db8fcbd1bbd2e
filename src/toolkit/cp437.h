#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace merivs::cp437 {

// The Unicode character that code page 437 byte `code` shows; 0 shows as a blank.
char32_t to_unicode(std::uint8_t code);

// The same character encoded as UTF-8 (one to three bytes, static storage).
std::string_view to_utf8(std::uint8_t code);

// Text of the 8-bit character set as UTF-8: bytes from 128 up become their
// characters; control codes (line ends) and ASCII pass as they are.
std::string text_to_utf8(std::string_view text);

// The code page 437 byte that shows `code_point`, if the code page has one.
std::optional<std::uint8_t> from_unicode(char32_t code_point);

// What a report line can show of UTF-8 `text`: each character as its byte,
// and `?` for each one the code page lacks or shows only as a control code
// (a byte that is not UTF-8 is one such character).
std::string text_from_utf8(std::string_view text);

}  // namespace merivs::cp437
