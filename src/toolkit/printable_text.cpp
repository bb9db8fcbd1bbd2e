/*
 * Copies the text byte by byte, writing those below 0x20 and 0x7F as escapes: a tab becomes \x09.
 * Bytes from 0x80 on pass unchanged, so UTF-8 letters survive.
 */
#include "toolkit/printable_text.h"

#include <array>
#include <cstdio>

namespace merivs {

std::string printable_text(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            std::array<char, 5> escape{};
            std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
            shown += escape.data();
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace merivs
