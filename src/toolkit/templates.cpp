#include "toolkit/templates.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/console.h"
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
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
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

namespace {

// A number read from a reply, before its type mark and the conversion to float.
struct ReadNumber {
    double value = 0.0;
    bool whole = true;
    bool overflow = false;  // beyond what the conversion can hold
};

bool is_trailing_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool is_inner_blank(char c) {
    return is_trailing_blank(c) || c == '\r';
}

int digit_value(char c, int base) {
    int value = base;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < base ? value : -1;
}

// After "&": "H" and hex digits, "O" and octal digits, or octal digits.
// Up to FFFF the value is 16-bit two's complement, above that 32-bit; a
// value that needs more than 32 bits overflows.
ReadNumber read_based(std::string_view reply, std::size_t& pos) {
    int base = 8;
    if (pos < reply.size() && (reply[pos] == 'H' || reply[pos] == 'h')) {
        base = 16;
        ++pos;
    } else if (pos < reply.size() && (reply[pos] == 'O' || reply[pos] == 'o')) {
        ++pos;
    }
    std::uint64_t value = 0;
    ReadNumber number;
    for (; pos < reply.size() && digit_value(reply[pos], base) >= 0; ++pos) {
        if (number.overflow) continue;
        value = value * static_cast<std::uint64_t>(base) +
                static_cast<std::uint64_t>(digit_value(reply[pos], base));
        number.overflow = value > 0xFFFF'FFFFu;
    }
    if (number.overflow) {
        number.value = HUGE_VAL;
    } else if (value <= 0xFFFF) {
        number.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    } else {
        number.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    return number;
}

// Beyond any decimal exponent that can matter; keeps the sums below in range.
constexpr long long kExponentLimit = 1'000'000'000;

// An optional sign, digits with at most one point and an optional exponent
// (E or D, either case, an optional sign and digits). Blanks, tabs, CR and
// LF anywhere inside are ignored.
ReadNumber read_decimal(std::string_view reply, std::size_t& pos) {
    const auto skip_blanks = [&] {
        while (pos < reply.size() && is_inner_blank(reply[pos])) ++pos;
    };
    const auto at = [&](auto predicate) {
        skip_blanks();
        return pos < reply.size() && predicate(reply[pos]);
    };
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto is_sign = [](char c) { return c == '+' || c == '-'; };

    bool negative = false;
    if (at(is_sign)) negative = reply[pos++] == '-';

    std::string digits;
    long long fraction_digits = 0;
    bool seen_point = false;
    for (;;) {
        if (at(is_digit)) {
            digits += reply[pos++];
            if (seen_point) ++fraction_digits;
        } else if (!seen_point && at([](char c) { return c == '.'; })) {
            seen_point = true;
            ++pos;
        } else {
            break;
        }
    }

    long long exponent = 0;
    if (at([](char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; })) {
        ++pos;
        bool exponent_negative = false;
        if (at(is_sign)) exponent_negative = reply[pos++] == '-';
        while (at(is_digit)) {
            exponent = std::min(exponent * 10 + (reply[pos++] - '0'), kExponentLimit);
        }
        if (exponent_negative) exponent = -exponent;
    }

    // digits * 10^(exponent - fraction_digits), reduced to its significant part.
    ReadNumber number;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return number;
    const std::size_t last = digits.find_last_not_of('0');
    const std::string significant = digits.substr(first, last - first + 1);
    const long long scale =
        exponent - fraction_digits + static_cast<long long>(digits.size() - 1 - last);
    const long long leading_exponent = scale + static_cast<long long>(significant.size()) - 1;

    // 1E39 is above the single-precision range and 1E-50 far below it, so
    // only the numbers between need the real conversion.
    if (leading_exponent >= 39) {
        number.overflow = true;
        number.value = HUGE_VAL;
    } else if (leading_exponent >= -50) {
        const std::string text = significant + "e" + std::to_string(scale);
        std::from_chars(text.data(), text.data() + text.size(), number.value);
        number.whole = number.value == std::trunc(number.value);
        number.overflow = number.value > FLT_MAX;
    } else {
        number.whole = false;
    }
    if (negative) number.value = -number.value;
    return number;
}

bool within(double value, double low, double high) {
    return value >= low && value <= high;
}

}  // namespace

FigureReply parse_figure_reply(std::string_view reply) {
    using Outcome = FigureReply::Outcome;
    std::size_t pos = 0;
    while (pos < reply.size() && is_trailing_blank(reply[pos])) ++pos;

    ReadNumber number;
    if (pos < reply.size() && reply[pos] == '&') {
        ++pos;
        number = read_based(reply, pos);
    } else {
        number = read_decimal(reply, pos);
    }

    if (pos < reply.size()) {
        const char mark = reply[pos];
        bool fits = true;
        if (mark == '%') fits = number.whole && within(number.value, -32768.0, 32767.0);
        if (mark == '&') {
            fits = number.whole && within(number.value, -2147483648.0, 2147483647.0);
        }
        if (mark == '!' || mark == '#' || mark == '%' || mark == '&') {
            if (!fits) return {Outcome::kTypeMismatch, 0.0f};
            ++pos;
        }
    }
    while (pos < reply.size() && is_trailing_blank(reply[pos])) ++pos;
    if (pos < reply.size()) return {Outcome::kRedo, 0.0f};
    if (number.overflow) return {Outcome::kOverflow, 0.0f};

    const auto value = static_cast<float>(number.value);
    // No negative zero: "-0" reads as 0.
    return {Outcome::kFigure, value == 0.0f ? 0.0f : value};
}

float read_figure(Console& console) {
    for (;;) {
        const FigureReply reply = parse_figure_reply(console.read_raw_line(""));
        if (reply.outcome == FigureReply::Outcome::kFigure) return reply.value;
        console.line_break();
        if (reply.outcome == FigureReply::Outcome::kTypeMismatch) {
            console.put_line("Type mismatch");
        } else if (reply.outcome == FigureReply::Outcome::kOverflow) {
            console.put_line(failure::kOverflow);
        }
        console.put_line("Redo from start");
    }
}

}  // namespace merivs
