#pragma once

#include <cstdint>
#include <vector>

namespace merivs {

// A rational number held exactly: every float is one, and sums, differences,
// products and quotients of them stay exact, so that a formula worked in
// these gives the same bits on every platform, rounded once at the end.
// Held as sign x numerator / denominator x 2^exponent with both integers odd
// (or the numerator 0), so that the powers of two that floats bring stay in
// the exponent instead of in the integers.
class ExactNumber {
  public:
    ExactNumber() = default;
    // Exactly `value`, which is finite.
    explicit ExactNumber(float value);
    static ExactNumber integer(std::int64_t value);

    bool is_zero() const { return numerator_.empty(); }
    bool negative() const { return negative_; }
    // -1, 0 or 1.
    int sign() const { return is_zero() ? 0 : (negative_ ? -1 : 1); }

    // Rounded once to the nearest float, ties to even, with the float's
    // subnormals; beyond the float range, an infinity.
    float to_float() const;

    friend ExactNumber operator+(const ExactNumber& a, const ExactNumber& b);
    friend ExactNumber operator-(const ExactNumber& a, const ExactNumber& b);
    friend ExactNumber operator*(const ExactNumber& a, const ExactNumber& b);
    // `b` is not zero.
    friend ExactNumber operator/(const ExactNumber& a, const ExactNumber& b);
    ExactNumber operator-() const;
    friend bool operator==(const ExactNumber& a, const ExactNumber& b) { return (a - b).is_zero(); }

    // Magnitudes: 32-bit limbs, least significant first, no leading zero limb.
    using Natural = std::vector<std::uint32_t>;

  private:
    void normalize();

    bool negative_ = false;
    Natural numerator_;       // empty for zero
    Natural denominator_{1};  // never zero
    int exponent_ = 0;
};

}  // namespace merivs
