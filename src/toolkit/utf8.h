#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace merivs::utf8 {

// One character's UTF-8 bytes.
struct Encoded {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;

    constexpr std::string_view text() const { return {bytes.data(), size}; }
};

// `code_point` (at most U+10FFFF) encoded as UTF-8.
constexpr Encoded encode(char32_t code_point) {
    Encoded out;
    const auto put = [&out](char32_t bits) { out.bytes[out.size++] = static_cast<char>(bits); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
    return out;
}

// `code_point` encoded as UTF-8 and appended to `out`.
inline void append(std::string& out, char32_t code_point) {
    out += encode(code_point).text();
}

// Whether the character at `pos` of `text` is a C1 control, U+0080 to
// U+009F, which UTF-8 writes as 0xC2 and the code point's own byte (0xC2
// 0x9B is a CSI to a terminal that honours C1).
inline bool c1_control_at(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size() || text[pos] != '\xC2') return false;
    const auto next = static_cast<unsigned char>(text[pos + 1]);
    return next >= 0x80 && next < 0xA0;
}

// Decodes the character at `pos` of `text` and moves `pos` past it. None
// (and `pos` past one byte) when the bytes there are not well-formed UTF-8:
// overlong forms, surrogates and code points above U+10FFFF included.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos);

}  // namespace merivs::utf8
