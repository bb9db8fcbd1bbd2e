/*
 * Converts between UTF-8 bytes and code points, one character at a time and with no state between
 * calls. The decoder takes the length from the lead byte, then checks the trail bytes and the
 * resulting value.
 */
#include "batch/utf8.h"

#include <string>

namespace merivs::utf8 {

std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos) {
    // `pos` must be inside `text`. It moves past the lead byte at once and past the trail bytes
    // only on success, so after a failure the caller resumes at the very next byte.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int trail_count = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    // C0 and C1 are left out, as they could only start overlong forms.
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
    // The lead byte alone does not rule these out: E0 80 80 gives 0, below 0x800; F4 90 80 80
    // gives 0x110000; ED A0 80 gives the surrogate D800.
    if (code_point < smallest || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF))
        return std::nullopt;
    pos += static_cast<std::size_t>(trail_count);
    return code_point;
}

void append(std::string& out, char32_t code_point) {
    const auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        byte(0xC0 | (code_point >> 6));
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        // 0x20AC, for example, becomes E2 82 AC.
        byte(0xE0 | (code_point >> 12));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    } else {
        byte(0xF0 | (code_point >> 18));
        byte(0x80 | ((code_point >> 12) & 0x3F));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    }
}

}  // namespace merivs::utf8
