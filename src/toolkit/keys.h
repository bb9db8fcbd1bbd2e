/*
 * Names the key texts that the console's readers compare against, so that a key is matched as a
 * whole string. Plain keys are one character long; extended ones are built by extended() from the
 * scan codes, and is_extended() tells the two kinds apart by length and leading 0 byte.
 */
#pragma once

#include <string>
#include <string_view>

namespace merivs::keys {

// Key texts as the console delivers them: one character, or a 0 byte
// followed by the scan code of an extended key.
inline std::string extended(unsigned char scan_code) {
    // The braces list the two characters, so the 0 byte is kept as part of the text, where a C
    // string would end at it. The cast is needed because braces refuse a narrowing conversion.
    return std::string{'\0', static_cast<char>(scan_code)};
}

inline constexpr unsigned char kScanHome = 71;
inline constexpr unsigned char kScanUp = 72;
inline constexpr unsigned char kScanPageUp = 73;
inline constexpr unsigned char kScanLeft = 75;
inline constexpr unsigned char kScanRight = 77;
inline constexpr unsigned char kScanEnd = 79;
inline constexpr unsigned char kScanDown = 80;
inline constexpr unsigned char kScanPageDown = 81;
inline constexpr unsigned char kScanInsert = 82;
inline constexpr unsigned char kScanDelete = 83;
inline constexpr unsigned char kScanF1 = 59;  // F1..F10 are 59..68
// F11 and F12 do not continue the run of F1..F10, so they cannot be reached by counting on from
// kScanF1.
inline constexpr unsigned char kScanF11 = 133;
inline constexpr unsigned char kScanF12 = 134;

inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline const std::string kCtrlC = "\x03";
inline const std::string kUp = extended(kScanUp);
inline const std::string kDown = extended(kScanDown);
inline const std::string kLeft = extended(kScanLeft);
inline const std::string kRight = extended(kScanRight);
inline const std::string kHome = extended(kScanHome);
inline const std::string kEnd = extended(kScanEnd);
inline const std::string kPageUp = extended(kScanPageUp);
inline const std::string kPageDown = extended(kScanPageDown);
inline const std::string kInsert = extended(kScanInsert);
inline const std::string kDelete = extended(kScanDelete);

inline bool is_extended(std::string_view key) {
    // The length is tested first, so an empty key is never indexed, and a lone 0 byte is not an
    // extended key.
    return key.size() == 2 && key[0] == '\0';
}

// The key text upper-cased, letters a..z only, as the menus compare it.
inline std::string upper(std::string_view key) {
    // The scan codes named above all lie outside 97..122, the range of a..z, so those extended
    // keys come through unchanged.
    std::string text(key);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace merivs::keys
