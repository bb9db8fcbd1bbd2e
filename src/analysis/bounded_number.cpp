#include "analysis/bounded_number.h"

#include <bit>
#include <cmath>
#include <limits>

namespace merivs {

namespace {

// The largest relative error of one rounded double operation.
constexpr double kUnitRoundoff = 0x1p-53;
// Every bound is widened by this much: it covers the roundings of working the
// bound itself and the 1 / (1 - unit roundoff) of a rounded result, many
// times over, and leaves the bound tight enough to decide nearly every float.
constexpr double kWiden = 1.0 + 0x1p-40;
// Magnitudes in this range are normal doubles however the bounds scale them,
// so that every rounding is relative: products of a few floats lie far within.
constexpr double kSmallest = 0x1p-900;
constexpr double kLargest = 0x1p900;

}  // namespace

BoundedNumber BoundedNumber::integer(std::int64_t value) {
    // The integers the formulas use are small, so exact as doubles.
    return {static_cast<double>(value), 0.0};
}

BoundedNumber BoundedNumber::unknown() {
    return {0.0, std::numeric_limits<double>::infinity()};
}

BoundedNumber BoundedNumber::checked(double value, double relative_error) {
    if (!(relative_error < 1.0)) return unknown();
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) return relative_error == 0.0 ? BoundedNumber{} : unknown();
    if (!(magnitude >= kSmallest && magnitude <= kLargest)) return unknown();
    return {value, relative_error};
}

bool BoundedNumber::known() const {
    return relative_error_ < 1.0;
}

std::optional<bool> BoundedNumber::is_zero() const {
    if (exact_zero()) return true;
    // Within less than its own magnitude of a non-zero double.
    if (known()) return false;
    return std::nullopt;
}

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
    if (std::bit_cast<std::uint32_t>(low) != std::bit_cast<std::uint32_t>(high))
        return std::nullopt;
    return value_ < 0.0 ? -low : low;
}

BoundedNumber operator+(const BoundedNumber& a, const BoundedNumber& b) {
    if (!a.known() || !b.known()) return BoundedNumber::unknown();
    if (a.exact_zero()) return b;
    if (b.exact_zero()) return a;
    const double sum = a.value_ + b.value_;
    // How far the operands' own bounds let the exact sum stray from a.value_ + b.value_.
    const double spread =
        a.relative_error_ * std::fabs(a.value_) + b.relative_error_ * std::fabs(b.value_);
    // A sum of doubles that is 0 is exactly 0.
    if (sum == 0.0) return spread == 0.0 ? BoundedNumber{} : BoundedNumber::unknown();
    return BoundedNumber::checked(sum, (spread / std::fabs(sum) + kUnitRoundoff) * kWiden);
}

BoundedNumber operator-(const BoundedNumber& a, const BoundedNumber& b) {
    return a + (-b);
}

BoundedNumber operator*(const BoundedNumber& a, const BoundedNumber& b) {
    if (!a.known() || !b.known()) return BoundedNumber::unknown();
    if (a.exact_zero() || b.exact_zero()) return {};
    const double ra = a.relative_error_;
    const double rb = b.relative_error_;
    return BoundedNumber::checked(a.value_ * b.value_,
                                  (ra + rb + ra * rb + kUnitRoundoff) * kWiden);
}

BoundedNumber operator/(const BoundedNumber& a, const BoundedNumber& b) {
    if (!a.known() || !b.known() || b.exact_zero()) return BoundedNumber::unknown();
    if (a.exact_zero()) return {};
    const double ra = a.relative_error_;
    const double rb = b.relative_error_;
    if (!(rb < 0.5)) return BoundedNumber::unknown();
    return BoundedNumber::checked(a.value_ / b.value_,
                                  (ra + rb + kUnitRoundoff) / (1.0 - rb) * kWiden);
}

}  // namespace merivs
