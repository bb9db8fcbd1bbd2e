#include "toolkit/figure_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "toolkit/float_chars.h"
#include "toolkit/shortest_decimal.h"

namespace merivs {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool reads_back(const char* first, const char* last, float value) {
    const FigureReply reply = read_figure_text({first, static_cast<std::size_t>(last - first)});
    return reply.outcome == FigureReply::Outcome::kFigure &&
           std::memcmp(&reply.value, &value, sizeof value) == 0;
}

// `digits` significant digits nearest to `value` in scientific form, then
// the same with the last digit one lower and one higher: the first that
// reads back is written. Nearly every float reads back in its shortest
// form, so this is the rare path.
char* write_near(char* out, float value, int digits) {
    char* const end = float_chars::scientific(out, out + kFigureTextSize, value, digits - 1);
    if (reads_back(out, end, value)) return end;
    char* const mark = std::find(out, end, 'e');
    for (const int step : {-1, 1}) {
        char candidate[kFigureTextSize];
        std::copy(out, end, candidate);
        char* const candidate_end = candidate + (end - out);
        char* digit = candidate + (mark - out) - 1;
        // Steps the last digit, carrying; a carry out of the first digit
        // leaves the range of this many digits, which the next length covers.
        bool carried = true;
        for (; carried && digit >= candidate; --digit) {
            if (!is_digit(*digit)) continue;
            if (step < 0) {
                carried = *digit == '0';
                *digit = carried ? '9' : static_cast<char>(*digit - 1);
            } else {
                carried = *digit == '9';
                *digit = carried ? '0' : static_cast<char>(*digit + 1);
            }
        }
        if (carried) continue;
        if (reads_back(candidate, candidate_end, value))
            return std::copy(candidate, candidate_end, out);
    }
    return nullptr;
}

// Zero, and the floats whose shortest text does not read back.
char* write_figure_text_rarely(char* out, float value) {
    if (value == 0.0f) {
        if (std::signbit(value)) *out++ = '-';
        *out++ = '0';
        return out;
    }
    for (int digits = 1; digits <= 17; ++digits)
        if (char* const near_end = write_near(out, value, digits)) return near_end;
    // Seventeen digits pin down the float's own double, which reads back.
    return float_chars::scientific(out, out + kFigureTextSize, static_cast<double>(value), 16);
}

}  // namespace

char* write_figure_text(char* out, float value) {
    return write_shortest_quickly(out, value, write_figure_text_rarely);
}

std::string figure_text(float value) {
    char text[kFigureTextSize];
    return {text, write_figure_text(text, value)};
}

FigureReply read_figure_text(std::string_view text) {
    if (const std::optional<float> figure = quick_figure(text))
        return {FigureReply::Outcome::kFigure, *figure};
    // Other plain numbers: an optional sign, digits with an optional point,
    // an optional E exponent with digits. Anything else (blanks, D
    // exponents, type marks, &H, an E without digits) goes to the full reader.
    const char* first = text.data();
    const char* const last = first + text.size();
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '-' || *first == '+')) ++first;
    if (first != last && (is_digit(*first) || *first == '.')) {
        double number = 0.0;
        // from_chars reads "1." and ".5" as the reader does; a range error
        // (beyond double, or below its subnormals) is left to the reader.
        if (float_chars::read_decimal(first, last, number)) {
            if (number > FLT_MAX) return {FigureReply::Outcome::kOverflow, 0.0f};
            const auto figure = static_cast<float>(number);
            return {FigureReply::Outcome::kFigure, negative ? -figure : figure};
        }
    }
    return parse_figure_reply(text);
}

}  // namespace merivs
