#include "toolkit/printable_text.h"

#include <array>
#include <cstdio>

namespace merivs {

namespace {

void put_escaped(std::string& shown, unsigned byte) {
    std::array<char, 5> escape{};
    std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
    shown += escape.data();
}

}  // namespace

std::string printable_text(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte < 0x20 || byte == 0x7F) {
            put_escaped(shown, byte);
        } else if (byte == 0xC2 && next >= 0x80 && next < 0xA0) {
            // A C1 control in UTF-8 (0xC2 0x9B is a CSI), which terminals
            // that honour C1 act on as they do on ESC [.
            put_escaped(shown, byte);
            put_escaped(shown, next);
            ++i;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

}  // namespace merivs
