/*
 * Decodes one character from its lead byte, which fixes both the number of trail bytes and the
 * smallest code point that length may carry.
 */
#include "toolkit/utf8.h"

namespace merivs::utf8 {

// `pos` must be below text.size(), as the lead byte is read unchecked. It moves past the trail
// bytes only on success.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int trail_count = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail_count = 1;
        code_point = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail_count = 2;
        code_point = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail_count = 3;
        code_point = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - pos < static_cast<std::size_t>(trail_count)) return std::nullopt;
    for (int i = 0; i < trail_count; ++i) {
        const auto trail = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((trail & 0xC0u) != 0x80u) return std::nullopt;
        code_point = (code_point << 6) | (trail & 0x3Fu);
    }
    // E0 80 AF gives 0x2F, below 0x800, and so is refused as overlong.
    if (code_point < smallest || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF))
        return std::nullopt;
    pos += static_cast<std::size_t>(trail_count);
    return code_point;
}

}  // namespace merivs::utf8
