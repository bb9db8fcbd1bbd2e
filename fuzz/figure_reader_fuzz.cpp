// Replies as the user might type them: parse_figure_reply never crashes, a
// figure is always finite and formats with every template, and a plain
// decimal reply reads as the nearest double rounded to the nearest float.

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "toolkit/figure_format.h"
#include "toolkit/figure_reply.h"

namespace {

using merivs::FigureReply;
using merivs::fuzz::check;

// The plain decimal subset: blanks anywhere before an optional "!" or "#"
// mark, an optional sign, digits with at most one point (at least one
// digit), an optional E exponent with digits; only blanks after the mark.
// Returns the reply with its blanks and mark removed.
std::optional<std::string> plain_decimal(std::string_view reply) {
    std::string number;
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < reply.size() && reply[i] == ' ') ++i;
    };
    const auto digits = [&] {
        std::size_t count = 0;
        for (;;) {
            skip_blanks();
            if (i == reply.size() || !std::isdigit(static_cast<unsigned char>(reply[i])))
                return count;
            number += reply[i++];
            ++count;
        }
    };
    skip_blanks();
    if (i < reply.size() && (reply[i] == '+' || reply[i] == '-')) number += reply[i++];
    std::size_t mantissa_digits = digits();
    skip_blanks();
    if (i < reply.size() && reply[i] == '.') {
        number += reply[i++];
        mantissa_digits += digits();
    }
    if (mantissa_digits == 0) return std::nullopt;
    skip_blanks();
    if (i < reply.size() && (reply[i] == 'E' || reply[i] == 'e')) {
        number += reply[i++];
        skip_blanks();
        if (i < reply.size() && (reply[i] == '+' || reply[i] == '-')) number += reply[i++];
        if (digits() == 0) return std::nullopt;
    }
    // The mark must follow the number's last character directly.
    if (i < reply.size() && (reply[i] == '!' || reply[i] == '#') && i > 0 && reply[i - 1] != ' ')
        ++i;
    skip_blanks();
    if (i != reply.size()) return std::nullopt;
    return number;
}

// Digits from the first non-zero one to the last non-zero one of the mantissa.
int significant_digits(const std::string& number) {
    const std::size_t end = number.find_first_of("Ee");
    const std::string mantissa = number.substr(0, end);
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return 0;
    const std::size_t last = mantissa.find_last_of("123456789");
    int count = 0;
    for (std::size_t k = first; k <= last; ++k)
        if (std::isdigit(static_cast<unsigned char>(mantissa[k]))) ++count;
    return count;
}

void check_plain_decimal(const FigureReply& got, const std::string& number) {
    const double exact = std::strtod(number.c_str(), nullptr);
    const float reference = static_cast<float>(exact);
    if (std::isinf(reference)) {
        check(got.outcome == FigureReply::Outcome::kOverflow, "a figure beyond float is Overflow");
        return;
    }
    if (std::fabs(exact) > FLT_MAX) {
        // Above the largest float but rounding to it: either reading holds.
        check(got.outcome == FigureReply::Outcome::kOverflow ||
                  (got.outcome == FigureReply::Outcome::kFigure && got.value == reference),
              "a figure at the top of the float range");
        return;
    }
    check(got.outcome == FigureReply::Outcome::kFigure, "a plain decimal is a figure");
    if (std::fabs(reference) < FLT_MIN && (reference != 0 || exact != 0)) {
        check(std::fabs(got.value) < FLT_MIN, "a tiny figure stays tiny");
        return;
    }
    if (got.value == reference) return;
    // Past 18 significant digits only the nearest float is asked for.
    check(significant_digits(number) > 18 && got.value == std::strtof(number.c_str(), nullptr),
          "a plain decimal reads as strtod rounded to float");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const FigureReply got = merivs::parse_figure_reply(reply);
    if (got.outcome == FigureReply::Outcome::kFigure) {
        check(std::isfinite(got.value), "a figure is finite");
        for (std::string_view picture : {merivs::templates::kCount, merivs::templates::kAmount,
                                         merivs::templates::kDollarAmount, merivs::templates::kRate,
                                         merivs::templates::kRatio, merivs::templates::kResult}) {
            check(!merivs::format_figure(picture, got.value).empty(), "a figure formats");
        }
    }
    if (const auto number = plain_decimal(reply)) check_plain_decimal(got, *number);
    return 0;
}
