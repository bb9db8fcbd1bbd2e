#pragma once

#include <cstdint>
#include <cstring>

namespace merivs::float_chars {

// The floating-point text conversions of <charconv> where the standard
// library has them, else the C library's, which give the same text and
// values for what the program asks: the browser edition's C++ library
// (emscripten's libc++) has neither the floating-point to_chars and
// from_chars nor std::bit_cast.

// Whether the shortest text of a float (std::to_chars without a format)
// is at hand; without it the caller finds the digits by trying.
bool has_shortest();
// std::to_chars(first, last, value): the shortest text that reads back as
// `value`. Only where has_shortest().
char* shortest(char* first, char* last, float value);
// std::to_chars(first, last, value, std::chars_format::scientific,
// precision): one digit, a point, `precision` digits, "e", a sign and at
// least two exponent digits, as printf's %.*e writes them.
char* scientific(char* first, char* last, double value, int precision);
// The same with std::chars_format::fixed (printf's %.*f) and general (%.*g).
char* fixed(char* first, char* last, double value, int precision);
char* general(char* first, char* last, double value, int precision);
// std::from_chars(first, last, value, std::chars_format::general) of a
// decimal without a sign: true when all of [first, last) is read and in
// range, `value` then the nearest double.
bool read_decimal(const char* first, const char* last, double& value);

inline std::uint32_t bits_of(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline float float_of(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace merivs::float_chars
