#pragma once

#include <cstdint>

namespace merivs {

// A finite, non-zero float as significand x 2^exponent, significand below 2^24.
struct FloatParts {
    std::uint64_t significand;
    int exponent;
    bool negative;
};
FloatParts split_float(float value);

// significand x 2^exponent, significand non-zero, rounded once to the nearest
// float (ties to even), with the float's subnormals, and an infinity beyond
// its range. Integer work and an exact scaling: the same bits everywhere.
float round_to_float(std::uint64_t significand, int exponent);

// value x tenths / 10 rounded once, as round_to_float rounds; `tenths` is
// below 16.
float tenths_of(float value, std::uint64_t tenths);

}  // namespace merivs
