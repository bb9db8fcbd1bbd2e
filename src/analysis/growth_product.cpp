#include "analysis/growth_product.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "analysis/float_rounding.h"

namespace merivs {

float extended_product(float a, float b, float c) {
    const auto ordinary = [](float v) { return v != 0.0f && std::isfinite(v); };
    // Zeros, infinities and NaNs: double arithmetic gives the same signed zero,
    // infinity or NaN.
    if (!ordinary(a) || !ordinary(b) || !ordinary(c))
        return static_cast<float>(double{a} * double{b} * double{c});

    const FloatParts pa = split_float(a);
    const FloatParts pb = split_float(b);
    const FloatParts pc = split_float(c);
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
