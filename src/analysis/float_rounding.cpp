#include "analysis/float_rounding.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace merivs {

namespace {

// Rounds `value` right by `shift` bits (1..64), to nearest with ties to even.
std::uint64_t shift_right_rounded(std::uint64_t value, int shift) {
    const std::uint64_t kept = shift == 64 ? 0 : value >> shift;
    const std::uint64_t rest = shift == 64 ? value : value & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return rest > half || (rest == half && (kept & 1) != 0) ? kept + 1 : kept;
}

}  // namespace

FloatParts split_float(float value) {
    std::uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    const int biased = static_cast<int>((raw >> 23) & 0xFFu);
    const std::uint64_t fraction = raw & 0x7FFFFFu;
    const bool negative = (raw >> 31) != 0;
    if (biased == 0) return {fraction, -149, negative};
    return {fraction | 0x800000u, biased - 150, negative};
}

float round_to_float(std::uint64_t significand, int exponent) {
    const int width = static_cast<int>(std::bit_width(significand));
    const int top = width - 1 + exponent;  // the leading bit's weight
    // Normal floats keep 24 bits; below 2^-126 the last kept bit stays at 2^-149.
    const int keep = top >= -126 ? 24 : top + 150;
    if (keep < 0) return 0.0f;
    const int shift = width - keep;
    if (shift <= 0) return std::ldexp(static_cast<float>(significand), exponent);
    // At most 2^24, so exact in a float; ldexp then scales exactly or overflows.
    const std::uint64_t rounded = shift_right_rounded(significand, shift);
    return std::ldexp(static_cast<float>(rounded), exponent + shift);
}

float tenths_of(float value, std::uint64_t tenths) {
    if (value == 0.0f) return 0.0f;
    const FloatParts parts = split_float(value);
    // value x tenths / 10 = n / 5 x 2^(exponent - 1), n below 2^28. Where 5
    // divides n the quotient is exact in a double; where it does not, the
    // ratio is at least 2^-28 of itself away from any float and from any
    // point halfway between two, so the double's one rounding, 2^-53 of it,
    // cannot change the float it rounds to. The power of two scales exactly.
    const std::uint64_t n = parts.significand * tenths;
    const double quotient = n % 5 == 0 ? static_cast<double>(n / 5) : static_cast<double>(n) / 5.0;
    const auto magnitude = static_cast<float>(std::ldexp(quotient, parts.exponent - 1));
    return parts.negative ? -magnitude : magnitude;
}

}  // namespace merivs
