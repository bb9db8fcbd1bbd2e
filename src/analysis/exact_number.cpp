/*
 * Does exact arithmetic on fractions whose powers of two are kept apart in an exponent. Small
 * helpers work on magnitudes held as vectors of 32-bit limbs, and the operators combine them with
 * the signs and exponents. Construction and addition end in normalize(), which makes the numerator
 * odd again; multiplication and division skip it because odd times odd is odd. Rounding happens in
 * to_float() alone, by long division. Fractions are not reduced to lowest terms, so the integers
 * grow as a calculation goes on.
 */
#include "analysis/exact_number.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

#include "analysis/float_rounding.h"

namespace merivs {

namespace {

using Natural = ExactNumber::Natural;
using Limb = std::uint32_t;
using Wide = std::uint64_t;
constexpr int kLimbBits = 32;

// Sizes stand for magnitude in compare() and bit_width(), so a leading zero limb would make both
// wrong.
void trim(Natural& n) {
    while (!n.empty() && n.back() == 0) n.pop_back();
}

Natural natural(Wide value) {
    Natural n;
    while (value != 0) {
        n.push_back(static_cast<Limb>(value));
        value >>= kLimbBits;
    }
    return n;
}

// The limbs {0, 1} stand for 2^32 and give 1 x 32 + 1 = 33.
int bit_width(const Natural& n) {
    if (n.empty()) return 0;
    return static_cast<int>(n.size() - 1) * kLimbBits + static_cast<int>(std::bit_width(n.back()));
}

// `n` is not zero.
int trailing_zero_bits(const Natural& n) {
    int bits = 0;
    std::size_t at = 0;
    while (n[at] == 0) {
        ++at;
        bits += kLimbBits;
    }
    return bits + std::countr_zero(n[at]);
}

// `bits` is not negative. Whole limbs become zeros at the low end, and the rest is carried from
// limb to limb. A rest of 0 is handled apart because shifting a 32-bit limb by 32 is undefined.
Natural shifted_left(const Natural& n, int bits) {
    if (n.empty() || bits == 0) return n;
    const auto limbs = static_cast<std::size_t>(bits / kLimbBits);
    const int rest = bits % kLimbBits;
    Natural out(limbs, 0);
    out.reserve(limbs + n.size() + 1);
    Limb carry = 0;
    for (const Limb limb : n) {
        out.push_back(rest == 0 ? limb : (limb << rest) | carry);
        carry = rest == 0 ? 0 : limb >> (kLimbBits - rest);
    }
    if (carry != 0) out.push_back(carry);
    return out;
}

Natural shifted_right(const Natural& n, int bits) {
    const auto limbs = static_cast<std::size_t>(bits / kLimbBits);
    if (limbs >= n.size()) return {};
    const int rest = bits % kLimbBits;
    Natural out(n.begin() + static_cast<std::ptrdiff_t>(limbs), n.end());
    if (rest != 0) {
        // Going upward, out[i + 1] still holds its old value when its low bits are taken.
        for (std::size_t i = 0; i < out.size(); ++i) {
            const Limb high = i + 1 < out.size() ? out[i + 1] << (kLimbBits - rest) : 0;
            out[i] = (out[i] >> rest) | high;
        }
    }
    trim(out);
    return out;
}

// Needs both trimmed: the longer one is then the larger, and equal lengths are decided by the
// highest limb that differs.
int compare(const Natural& a, const Natural& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Natural add(const Natural& a, const Natural& b) {
    const Natural& longer = a.size() >= b.size() ? a : b;
    const Natural& shorter = a.size() >= b.size() ? b : a;
    Natural out;
    out.reserve(longer.size() + 1);
    Wide carry = 0;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        carry += Wide{longer[i]} + (i < shorter.size() ? shorter[i] : 0);
        out.push_back(static_cast<Limb>(carry));
        carry >>= kLimbBits;
    }
    if (carry != 0) out.push_back(static_cast<Limb>(carry));
    return out;
}

// a - b, where a >= b.
Natural subtract(const Natural& a, const Natural& b) {
    Natural out;
    out.reserve(a.size());
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t difference = std::int64_t{a[i]} - borrow - (i < b.size() ? b[i] : 0);
        borrow = difference < 0 ? 1 : 0;
        if (difference < 0) difference += std::int64_t{1} << kLimbBits;
        out.push_back(static_cast<Limb>(difference));
    }
    trim(out);
    return out;
}

// a -= b, where a >= b.
void subtract_in_place(Natural& a, const Natural& b) {
    std::int64_t borrow = 0;
    // Stops as soon as `b` is used up and no borrow is left, since the higher limbs can no longer
    // change.
    for (std::size_t i = 0; i < a.size() && (borrow != 0 || i < b.size()); ++i) {
        std::int64_t difference = std::int64_t{a[i]} - borrow - (i < b.size() ? b[i] : 0);
        borrow = difference < 0 ? 1 : 0;
        if (difference < 0) difference += std::int64_t{1} << kLimbBits;
        a[i] = static_cast<Limb>(difference);
    }
    trim(a);
}

// n >>= 1.
void halve_in_place(Natural& n) {
    for (std::size_t i = 0; i < n.size(); ++i) {
        const Limb high = i + 1 < n.size() ? n[i + 1] << (kLimbBits - 1) : 0;
        n[i] = (n[i] >> 1) | high;
    }
    trim(n);
}

Natural multiply(const Natural& a, const Natural& b) {
    if (a.empty() || b.empty()) return {};
    Natural out(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        Wide carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            // Cannot overflow: (2^32 - 1)^2 plus two more values of at most 2^32 - 1 is exactly
            // 2^64 - 1.
            carry += Wide{a[i]} * b[j] + out[i + j];
            out[i + j] = static_cast<Limb>(carry);
            carry >>= kLimbBits;
        }
        // Earlier rows reached no further than the limb below, so this one is still 0 and can be
        // assigned.
        out[i + b.size()] = static_cast<Limb>(carry);
    }
    trim(out);
    return out;
}

bool is_one(const Natural& n) {
    return n.size() == 1 && n[0] == 1;
}

}  // namespace

ExactNumber::ExactNumber(float value) {
    // Negative zero ends here too, so zero carries no sign.
    if (value == 0.0f) return;
    const FloatParts parts = split_float(value);
    negative_ = parts.negative;
    numerator_ = natural(parts.significand);
    exponent_ = parts.exponent;
    // For 6.0f the parts are 12582912 x 2^-21, which becomes 3 x 2^1.
    normalize();
}

ExactNumber ExactNumber::integer(std::int64_t value) {
    ExactNumber n;
    if (value == 0) return n;
    n.negative_ = value < 0;
    // Negated as unsigned, because the lowest int64 has no positive counterpart in its own type.
    n.numerator_ =
        natural(value < 0 ? Wide(0) - static_cast<Wide>(value) : static_cast<Wide>(value));
    n.normalize();
    return n;
}

// Brings zero to its single form and moves the numerator's factors of two into the exponent. It
// leaves the denominator of a nonzero number alone, so that must already be odd.
void ExactNumber::normalize() {
    trim(numerator_);
    if (numerator_.empty()) {
        negative_ = false;
        denominator_ = {1};
        exponent_ = 0;
        return;
    }
    const int zeros = trailing_zero_bits(numerator_);
    if (zeros != 0) {
        numerator_ = shifted_right(numerator_, zeros);
        exponent_ += zeros;
    }
    // Products and quotients of odd denominators stay odd; only a numerator
    // gains factors of two, in sums.
}

ExactNumber ExactNumber::operator-() const {
    ExactNumber n = *this;
    if (!n.is_zero()) n.negative_ = !n.negative_;
    return n;
}

ExactNumber operator+(const ExactNumber& a, const ExactNumber& b) {
    if (a.is_zero()) return b;
    if (b.is_zero()) return a;
    ExactNumber sum;
    Natural left = a.numerator_;
    Natural right = b.numerator_;
    if (compare(a.denominator_, b.denominator_) == 0) {
        sum.denominator_ = a.denominator_;
    } else {
        // Cross-multiplied without looking for a common factor; 1/3 + 1/3 takes the branch above
        // and stays over 3.
        left = multiply(left, b.denominator_);
        right = multiply(right, a.denominator_);
        sum.denominator_ = multiply(a.denominator_, b.denominator_);
    }
    // Over the smaller exponent.
    sum.exponent_ = std::min(a.exponent_, b.exponent_);
    // One of the two shifts is 0 and the other is not negative: 3 x 2^1 + 1 x 2^0 becomes 6 + 1.
    left = shifted_left(left, a.exponent_ - sum.exponent_);
    right = shifted_left(right, b.exponent_ - sum.exponent_);
    if (a.negative_ == b.negative_) {
        sum.numerator_ = add(left, right);
        sum.negative_ = a.negative_;
    } else {
        const int order = compare(left, right);
        // Equal magnitudes of opposite sign cancel to the plain zero, with no sign left over.
        if (order == 0) return {};
        sum.numerator_ = order > 0 ? subtract(left, right) : subtract(right, left);
        sum.negative_ = order > 0 ? a.negative_ : b.negative_;
    }
    sum.normalize();
    return sum;
}

ExactNumber operator-(const ExactNumber& a, const ExactNumber& b) {
    return a + (-b);
}

ExactNumber operator*(const ExactNumber& a, const ExactNumber& b) {
    if (a.is_zero() || b.is_zero()) return {};
    ExactNumber product;
    product.negative_ = a.negative_ != b.negative_;
    product.numerator_ = multiply(a.numerator_, b.numerator_);
    // A denominator of 1, as floats and integers start with, spares the multiplication.
    product.denominator_ = is_one(b.denominator_)   ? a.denominator_
                           : is_one(a.denominator_) ? b.denominator_
                                                    : multiply(a.denominator_, b.denominator_);
    product.exponent_ = a.exponent_ + b.exponent_;
    return product;
}

ExactNumber operator/(const ExactNumber& a, const ExactNumber& b) {
    if (a.is_zero()) return {};
    ExactNumber quotient;
    quotient.negative_ = a.negative_ != b.negative_;
    quotient.numerator_ = multiply(a.numerator_, b.denominator_);
    // The divisor's numerator becomes part of the denominator. It is odd, which keeps the
    // denominator odd, but a zero divisor would leave it empty.
    quotient.denominator_ = multiply(a.denominator_, b.numerator_);
    quotient.exponent_ = a.exponent_ - b.exponent_;
    return quotient;
}

float ExactNumber::to_float() const {
    if (is_zero()) return 0.0f;
    // A quotient of 26 or 27 bits, and whether anything was left over: enough
    // to round to the float's 24 bits as the whole quotient would.
    constexpr int kQuotientBits = 26;
    // Scales the fraction so that its whole quotient lies between 2^25 and 2^27. For 1/3 the shift
    // is 26 + 2 - 1 = 27, and 2^27 / 3 gives 44739242 with 2 left over. A negative shift enlarges
    // the divisor instead.
    const int shift = kQuotientBits + bit_width(denominator_) - bit_width(numerator_);
    Natural remainder = shifted_left(numerator_, std::max(shift, 0));
    // The divisor times 2^bit, from the quotient's top bit down, worked in place.
    Natural part = shifted_left(denominator_, std::max(-shift, 0) + kQuotientBits + 1);
    Wide quotient = 0;
    // Starts one bit above the widest possible quotient. Each halving is exact, because the
    // divisor was shifted left by at least as many bits as it is halved.
    for (int bit = kQuotientBits + 1; bit >= 0; --bit) {
        if (compare(remainder, part) >= 0) {
            subtract_in_place(remainder, part);
            quotient |= Wide{1} << bit;
        }
        if (bit > 0) halve_in_place(part);
    }
    // The remainder as a quarter below the next quotient step: it breaks a
    // tie, and pushes past one, exactly as the true value would.
    const Wide significand = (quotient << 2) | (remainder.empty() ? 0 : 1);
    // The exponent takes back the scaling and the two bits added below the quotient; 1/3 passes
    // 178956969 and -29.
    const float magnitude = round_to_float(significand, exponent_ - shift - 2);
    return negative_ ? -magnitude : magnitude;
}

}  // namespace merivs
