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
    // value x tenths / 10 = significand x tenths / 5 x 2^(exponent - 1): the
    // quotient by 5 worked to 32 bits more than it has, with whether anything
    // was left over below them, rounds as the exact ratio does.
    constexpr int kExtraBits = 32;
    const std::uint64_t numerator = (parts.significand * tenths) << kExtraBits;
    const std::uint64_t quotient = numerator / 5;
    const std::uint64_t left_over = numerator % 5 != 0 ? 1 : 0;
    const float magnitude =
        round_to_float((quotient << 1) | left_over, parts.exponent - 1 - kExtraBits - 1);
    return parts.negative ? -magnitude : magnitude;
}

}  // namespace merivs
