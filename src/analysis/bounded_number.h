#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace merivs {

// A real number known to lie within a relative distance of a double: cheap
// to work with, and enough to round most results to a float exactly as the
// exact rational would, and to tell which ones it cannot. Every operation
// widens the bound by its own rounding; a value whose bound reaches its
// magnitude, or leaves the range where doubles round relatively, is unknown.
class BoundedNumber {
  public:
    BoundedNumber() = default;
    // Exactly `value`, which is finite.
    explicit BoundedNumber(float value) : value_(value) {}
    static BoundedNumber integer(std::int64_t value);

    // Whether the number is zero; nothing where the bound cannot tell.
    std::optional<bool> is_zero() const;

    // The float the exact number rounds to (nearest, ties to even, with
    // subnormals and infinities), as ExactNumber::to_float gives it;
    // nothing where the bound straddles a rounding boundary.
    std::optional<float> to_float() const;

    friend BoundedNumber operator+(const BoundedNumber& a, const BoundedNumber& b);
    friend BoundedNumber operator-(const BoundedNumber& a, const BoundedNumber& b);
    friend BoundedNumber operator*(const BoundedNumber& a, const BoundedNumber& b);
    friend BoundedNumber operator/(const BoundedNumber& a, const BoundedNumber& b);
    BoundedNumber operator-() const { return {-value_, relative_error_}; }

  private:
    // The largest relative error of one rounded double operation.
    static constexpr double kUnitRoundoff = 0x1p-53;
    // Every bound is widened by this much: it covers the roundings of working
    // the bound itself and the 1 / (1 - unit roundoff) of a rounded result,
    // many times over, and leaves the bound tight enough to decide nearly
    // every float.
    static constexpr double kWiden = 1.0 + 0x1p-40;
    // Magnitudes in this range are normal doubles however the bounds scale
    // them, so that every rounding is relative: products of a few floats lie
    // far within.
    static constexpr double kSmallest = 0x1p-900;
    static constexpr double kLargest = 0x1p900;

    BoundedNumber(double value, double relative_error)
        : value_(value), relative_error_(relative_error) {}
    static BoundedNumber unknown();
    // The result of an operation, checked: unknown where its bound or its
    // magnitude cannot be trusted.
    static BoundedNumber checked(double value, double relative_error);

    bool exact_zero() const { return value_ == 0.0 && relative_error_ == 0.0; }
    bool known() const;

    // The number is within value_ x (1 +- relative_error_); zero exactly when
    // both are 0.
    double value_ = 0.0;
    double relative_error_ = 0.0;
};

// Inline: each row of a market works some hundred of these.

inline BoundedNumber BoundedNumber::integer(std::int64_t value) {
    // The integers the formulas use are small, so exact as doubles.
    return {static_cast<double>(value), 0.0};
}

inline BoundedNumber BoundedNumber::unknown() {
    return {0.0, std::numeric_limits<double>::infinity()};
}

inline BoundedNumber BoundedNumber::checked(double value, double relative_error) {
    if (!(relative_error < 1.0)) return unknown();
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) return relative_error == 0.0 ? BoundedNumber{} : unknown();
    if (!(magnitude >= kSmallest && magnitude <= kLargest)) return unknown();
    return {value, relative_error};
}

inline bool BoundedNumber::known() const {
    return relative_error_ < 1.0;
}

inline std::optional<bool> BoundedNumber::is_zero() const {
    if (exact_zero()) return true;
    // Within less than its own magnitude of a non-zero double.
    if (known()) return false;
    return std::nullopt;
}

inline BoundedNumber operator+(const BoundedNumber& a, const BoundedNumber& b) {
    if (!a.known() || !b.known()) return BoundedNumber::unknown();
    if (a.exact_zero()) return b;
    if (b.exact_zero()) return a;
    const double sum = a.value_ + b.value_;
    // How far the operands' own bounds let the exact sum stray from a.value_ + b.value_.
    const double spread =
        a.relative_error_ * std::fabs(a.value_) + b.relative_error_ * std::fabs(b.value_);
    // A sum of doubles that is 0 is exactly 0.
    if (sum == 0.0) return spread == 0.0 ? BoundedNumber{} : BoundedNumber::unknown();
    return BoundedNumber::checked(
        sum, (spread / std::fabs(sum) + BoundedNumber::kUnitRoundoff) * BoundedNumber::kWiden);
}

inline BoundedNumber operator-(const BoundedNumber& a, const BoundedNumber& b) {
    return a + (-b);
}

inline BoundedNumber operator*(const BoundedNumber& a, const BoundedNumber& b) {
    if (!a.known() || !b.known()) return BoundedNumber::unknown();
    if (a.exact_zero() || b.exact_zero()) return {};
    const double ra = a.relative_error_;
    const double rb = b.relative_error_;
    return BoundedNumber::checked(
        a.value_ * b.value_,
        (ra + rb + ra * rb + BoundedNumber::kUnitRoundoff) * BoundedNumber::kWiden);
}

inline BoundedNumber operator/(const BoundedNumber& a, const BoundedNumber& b) {
    if (!a.known() || !b.known() || b.exact_zero()) return BoundedNumber::unknown();
    if (a.exact_zero()) return {};
    const double ra = a.relative_error_;
    const double rb = b.relative_error_;
    if (!(rb < 0.5)) return BoundedNumber::unknown();
    // (ra + rb + unit roundoff) / (1 - rb), with 1 / (1 - rb) at most 1 + 2 rb
    // where rb is at most 1/2.
    return BoundedNumber::checked(
        a.value_ / b.value_,
        (ra + rb + BoundedNumber::kUnitRoundoff) * (1.0 + 2.0 * rb) * BoundedNumber::kWiden);
}

}  // namespace merivs
