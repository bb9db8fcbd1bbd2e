#include "analysis/bounded_number.h"

#include <cmath>

#include "toolkit/float_chars.h"

namespace merivs {

std::optional<float> BoundedNumber::to_float() const {
    if (exact_zero()) return 0.0f;
    if (!known()) return std::nullopt;
    const double magnitude = std::fabs(value_);
    // The extra 2^-50 covers the rounding of the two ends themselves.
    const double reach = magnitude * (relative_error_ + 0x1p-50) * kWiden;
    const float low = static_cast<float>(magnitude - reach);
    const float high = static_cast<float>(magnitude + reach);
    // Rounding to float never decreases, so the exact number between the ends
    // rounds as both do; compared as bits, so that a low end below 0 differs.
    if (float_chars::bits_of(low) != float_chars::bits_of(high)) return std::nullopt;
    return value_ < 0.0 ? -low : low;
}

}  // namespace merivs
