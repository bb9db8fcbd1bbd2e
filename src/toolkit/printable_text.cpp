/*
 * Copies text byte by byte, writing control bytes as visible escapes and the others unchanged.
 */
#include "toolkit/printable_text.h"

#include <array>
#include <cstdio>

#include "toolkit/utf8.h"

namespace merivs {

namespace {

void put_escaped(std::string& shown, unsigned byte) {
    // Four characters and the terminating zero, enough for a value up to 0xFF.
    std::array<char, 5> escape{};
    std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
    shown += escape.data();
}

}  // namespace

std::string printable_text(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            put_escaped(shown, byte);
        } else if (utf8::c1_control_at(text, i)) {
            put_escaped(shown, byte);
            // The increment consumes the control's second byte, so C2 9B gives \xC2\x9B and the
            // loop resumes after the pair.
            put_escaped(shown, static_cast<unsigned char>(text[++i]));
        } else {
            shown += text[i];
        }
    }
    return shown;
}

}  // namespace merivs
