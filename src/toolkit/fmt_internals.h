#pragma once

// The three names the shortest digits take from Dragonbox, in fmt's detail
// namespace: fmt does not promise to keep them, so they are reached here
// alone, and only with the fmt versions they were checked with. Only the
// toolkit sees fmt, and this header is not compiled alone.
#include <fmt/format.h>

#include <cstdint>

#ifndef FMT_HEADER_ONLY
#error "Dragonbox's table of powers is in fmt's implementation: build with FMT_HEADER_ONLY"
#endif

static_assert((FMT_VERSION >= 90100 && FMT_VERSION < 90200) ||
                  (FMT_VERSION >= 120000 && FMT_VERSION < 130000),
              "fmt_internals.h was checked with fmt 9.1 and 12: check the names it takes from "
              "fmt::detail::dragonbox against this fmt, then add its version here");

namespace merivs::fmt_internals {

// The upper 64 bits of the 128-bit product of `x` and `y`.
inline std::uint64_t upper_product(std::uint64_t x, std::uint64_t y) {
    return fmt::detail::dragonbox::umul128_upper64(x, y);
}

// The leading 64 bits of 10^power, rounded up where they are not exact:
// Dragonbox's table for floats, of the powers -31 to 46.
inline std::uint64_t power_of_ten(int power) {
    return fmt::detail::dragonbox::cache_accessor<float>::get_cached_power(power);
}

// significand x 10^exponent.
struct Decimal {
    std::uint32_t significand;
    int exponent;
};

// The shortest decimal that reads back as `value`, finite and positive,
// and of those the nearest: Dragonbox's.
inline Decimal shortest_decimal(float value) {
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);
    return {decimal.significand, decimal.exponent};
}

}  // namespace merivs::fmt_internals
