#pragma once

#include <cstdint>
#include <cstring>

namespace merivs::float_chars {

// The floating-point text conversions the program needs, the same in every
// build: fmt formats and fast_float reads, both correctly rounded, since the
// browser edition's C++ library (emscripten's libc++) has neither the
// floating-point to_chars and from_chars nor std::bit_cast.

// One digit, a point, `precision` digits, "e", a sign and at least two
// exponent digits, as printf's %.*e writes them.
char* scientific(char* first, char* last, double value, int precision);
// The same as printf's %.*f and %.*g.
char* fixed(char* first, char* last, double value, int precision);
char* general(char* first, char* last, double value, int precision);
// A decimal without a sign (digits with an optional point and exponent):
// true when all of [first, last) is read and in range, `value` then the
// nearest double. A figure beyond double's range, or one that rounds to zero
// from nonzero digits, is not in range.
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
