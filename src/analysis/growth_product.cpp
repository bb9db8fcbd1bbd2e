#include "analysis/growth_product.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace merivs {

namespace {

// A finite, non-zero float as significand * 2^exponent, significand below 2^24.
struct Parts {
    std::uint64_t significand;
    int exponent;
    bool negative;
};

Parts split(float value) {
    std::uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    const int biased = static_cast<int>((raw >> 23) & 0xFFu);
    const std::uint64_t fraction = raw & 0x7FFFFFu;
    const bool negative = (raw >> 31) != 0;
    if (biased == 0) return {fraction, -149, negative};
    return {fraction | 0x800000u, biased - 150, negative};
}

// Rounds `value` right by `shift` bits (1..64), to nearest with ties to even.
std::uint64_t shift_right_rounded(std::uint64_t value, int shift) {
    const std::uint64_t kept = shift == 64 ? 0 : value >> shift;
    const std::uint64_t rest = shift == 64 ? value : value & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return rest > half || (rest == half && (kept & 1) != 0) ? kept + 1 : kept;
}

// significand * 2^exponent, significand non-zero, rounded once to float with the
// float's subnormals and overflow to infinity.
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

}  // namespace

float extended_product(float a, float b, float c) {
    const auto ordinary = [](float v) { return v != 0.0f && std::isfinite(v); };
    // Zeros, infinities and NaNs: double arithmetic gives the same signed zero,
    // infinity or NaN.
    if (!ordinary(a) || !ordinary(b) || !ordinary(c))
        return static_cast<float>(double{a} * double{b} * double{c});

    const Parts pa = split(a);
    const Parts pb = split(b);
    const Parts pc = split(c);
    // The first product has at most 48 bits: exact in the extended register.
    const std::uint64_t ab = pa.significand * pb.significand;
    // The second has up to 72: high * 2^64 + low.
    const std::uint64_t low_product = (ab & 0xFFFFFFFFu) * pc.significand;
    const std::uint64_t high_product = (ab >> 32) * pc.significand;  // weighs 2^32
    const std::uint64_t low = low_product + (high_product << 32);
    const std::uint64_t high = (high_product >> 32) + (low < low_product ? 1u : 0u);
    int exponent = pa.exponent + pb.exponent + pc.exponent;

    // Rounded to the register's 64-bit significand.
    std::uint64_t significand = low;
    if (high != 0) {
        const int extra = static_cast<int>(std::bit_width(high));
        significand = (high << (64 - extra)) | (low >> extra);
        const std::uint64_t rest = low & ((std::uint64_t{1} << extra) - 1);
        const std::uint64_t half = std::uint64_t{1} << (extra - 1);
        exponent += extra;
        if (rest > half || (rest == half && (significand & 1) != 0)) {
            ++significand;
            if (significand == 0) {
                significand = std::uint64_t{1} << 63;
                ++exponent;
            }
        }
    }

    const float magnitude = round_to_float(significand, exponent);
    const bool negative = (pa.negative != pb.negative) != pc.negative;
    return negative ? -magnitude : magnitude;
}

}  // namespace merivs
