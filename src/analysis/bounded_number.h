#pragma once

#include <cstdint>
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

}  // namespace merivs
