#include "toolkit/figure_reply.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace merivs {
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
    // No digit at all is the figure 0; typed zeros keep their sign.
    if (digits.empty()) return number;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        if (negative) number.value = -0.0;
        return number;
    }
    const std::size_t last = digits.find_last_not_of('0');
    const std::string significant = digits.substr(first, last - first + 1);
    const long long scale =
        exponent - fraction_digits + static_cast<long long>(digits.size() - 1 - last);
    const long long leading_exponent = scale + static_cast<long long>(significant.size()) - 1;
    // Judged on the digits as typed: a fraction too small to survive the
    // conversion still makes the number not whole.
    number.whole = scale >= 0;

    // 1E39 is above the single-precision range and 1E-50 far below it, so
    // only the numbers between need the real conversion.
    if (leading_exponent >= 39) {
        number.overflow = true;
        number.value = HUGE_VAL;
    } else if (leading_exponent >= -50) {
        const std::string text = significant + "e" + std::to_string(scale);
        // strtod rather than from_chars, which not every standard library has
        // for floating point; the program never leaves the C locale.
        number.value = std::strtod(text.c_str(), nullptr);
        number.overflow = number.value > FLT_MAX;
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

    return {Outcome::kFigure, static_cast<float>(number.value)};
}

}  // namespace merivs
