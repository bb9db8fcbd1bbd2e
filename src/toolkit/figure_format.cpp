#include "toolkit/figure_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/failure.h"

namespace merivs {
namespace {

// A non-negative decimal 0.d1d2d3... x 10^point. No trailing zeros in
// `digits`; zero has no digits at all.
struct Decimal {
    std::string digits;
    int point = 0;
};

void drop_trailing_zeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Little-endian base 10^9 limbs: wide enough for the exact expansion of any
// float (at most 112 significant digits) at a few dozen multiplications.
class BigDecimal {
  public:
    explicit BigDecimal(std::uint32_t value) {
        limbs_.push_back(value % kBase);
        if (value >= kBase) limbs_.push_back(value / kBase);
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    // `factor` raised to `count`, applied in chunks of `chunk_power` that
    // keep limb * chunk below 2^64.
    void multiply_power(std::uint32_t factor, int count, std::uint32_t chunk, int chunk_power) {
        for (; count >= chunk_power; count -= chunk_power) multiply(chunk);
        std::uint32_t rest = 1;
        for (; count > 0; --count) rest *= factor;
        multiply(rest);
    }

    std::string text() const {
        std::string out = std::to_string(limbs_.back());
        for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
            const std::string limb = std::to_string(*it);
            out.append(9 - limb.size(), '0');
            out += limb;
        }
        return out;
    }

  private:
    static constexpr std::uint32_t kBase = 1'000'000'000;
    std::vector<std::uint32_t> limbs_;
};

// The exact decimal value of a finite, non-negative float.
Decimal exact_decimal(float magnitude) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased_exponent = static_cast<int>(bits >> 23);
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    if (biased_exponent != 0) mantissa |= 0x800000u;
    if (mantissa == 0) return {};
    // magnitude = mantissa * 2^exponent
    const int exponent = (biased_exponent == 0 ? 1 : biased_exponent) - 150;

    BigDecimal value(mantissa);
    Decimal d;
    if (exponent >= 0) {
        value.multiply_power(2, exponent, 1u << 29, 29);
        d.digits = value.text();
        d.point = static_cast<int>(d.digits.size());
    } else {
        // mantissa * 2^-k = mantissa * 5^k / 10^k
        value.multiply_power(5, -exponent, 1'220'703'125u, 13);
        d.digits = value.text();
        d.point = static_cast<int>(d.digits.size()) + exponent;
    }
    drop_trailing_zeros(d);
    return d;
}

// Keeps the first `keep` digits, adding one unit in the last kept place when
// the first dropped digit is 5 or more (halves away from zero).
void round_to_digits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d = {};
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        if (d.digits.empty()) {
            d.digits.push_back('1');
            ++d.point;
        } else {
            ++d.digits.back();
        }
    }
    drop_trailing_zeros(d);
}

// The digit of `d` at offset `index` from its first digit, zeros all around.
char digit_at(const Decimal& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

void append_digits(std::string& out, const Decimal& d, int first, int count) {
    for (int i = 0; i < count; ++i) out += digit_at(d, first + i);
}

struct Picture {
    std::string_view before;
    std::string_view after;
    int places = 0;    // "#" before the point
    int decimals = 0;  // "#" after the point
    bool has_point = false;
};

Picture parse_picture(std::string_view picture) {
    const std::size_t first = picture.find('#');
    if (first == std::string_view::npos) throw Failure(failure::kIllegalFunctionCall);
    Picture p;
    p.before = picture.substr(0, first);
    std::size_t pos = first;
    while (pos < picture.size() && picture[pos] == '#') ++pos;
    p.places = static_cast<int>(pos - first);
    if (pos + 1 < picture.size() && picture[pos] == '.' && picture[pos + 1] == '#') {
        p.has_point = true;
        const std::size_t decimals_start = ++pos;
        while (pos < picture.size() && picture[pos] == '#') ++pos;
        p.decimals = static_cast<int>(pos - decimals_start);
    }
    p.after = picture.substr(pos);
    return p;
}

// The sign, the whole digits ("0" in their place when `zero_before_point`)
// and the decimals after the point.
void append_figure(std::string& out, const Picture& p, bool negative, const Decimal& shown,
                   int whole_digits, bool zero_before_point) {
    if (negative) out += '-';
    if (zero_before_point) {
        out += '0';
    } else {
        append_digits(out, shown, 0, whole_digits);
    }
    if (p.has_point) {
        out += '.';
        append_digits(out, shown, shown.point, p.decimals);
    }
}

// Digits before the point E = places - 1 (the remaining place is the sign's),
// E + decimals significant digits and a two-digit exponent.
void append_exponential(std::string& out, const Picture& p, bool negative, Decimal magnitude) {
    const int before_point = p.places - 1;
    round_to_digits(magnitude, before_point + p.decimals);
    out += negative ? '-' : ' ';
    append_digits(out, magnitude, 0, before_point);
    out += '.';
    append_digits(out, magnitude, before_point, p.decimals);
    const int exponent = magnitude.point - before_point;
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const std::string exponent_digits = std::to_string(std::abs(exponent));
    if (exponent_digits.size() < 2) out += '0';
    out += exponent_digits;
}

// A field short by at most this many places shows the figure in full after
// its "%" mark; narrower fields get the exponential form.
constexpr int kInFullExcess = 4;

}  // namespace

std::string format_figure(std::string_view picture, float figure) {
    const Picture p = parse_picture(picture);
    // Every stored figure is finite; an infinity or NaN can only come from an
    // arithmetic overflow that escaped its check.
    if (!std::isfinite(figure)) throw Failure(failure::kOverflow);

    const bool negative = figure < 0.0f;
    Decimal magnitude = exact_decimal(std::fabs(figure));
    round_to_digits(magnitude, 16);
    Decimal shown = magnitude;
    round_to_digits(shown, shown.point + p.decimals);

    const int whole_digits = shown.digits.empty() ? 0 : std::max(shown.point, 0);
    const int need = whole_digits + (negative ? 1 : 0);

    std::string out(p.before);
    if (need <= p.places) {
        const bool zero_before_point = whole_digits == 0 && need < p.places;
        out.append(static_cast<std::size_t>(p.places - need - (zero_before_point ? 1 : 0)), ' ');
        append_figure(out, p, negative, shown, whole_digits, zero_before_point);
    } else {
        out += '%';
        // A lone "#" without decimals has no digit place for the exponential
        // form, so it always shows the figure in full.
        const bool exponential_fits = p.places - 1 + p.decimals > 0;
        if (need - p.places <= kInFullExcess || !exponential_fits) {
            append_figure(out, p, negative, shown, whole_digits, false);
        } else {
            append_exponential(out, p, negative, magnitude);
        }
    }
    out += p.after;
    return out;
}

}  // namespace merivs
