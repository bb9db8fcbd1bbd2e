#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/figure_reply.h"
#include "toolkit/float_chars.h"
#include "toolkit/shortest_decimal.h"

namespace merivs {

// Room for any text write_figure_text gives.
inline constexpr std::size_t kFigureTextSize = 32;

// The shortest decimal text that the program's figure reader reads back to
// exactly `value` ("0.15", "1e+09", "-0"); `value` is finite. The shortest
// text that reads back as a float directly is not always enough, since the
// reader goes through double precision first: 3.4028235e+38, the largest
// float, is beyond the range there and is written 3.4028234e+38.
// Writes into `out`, which has room for kFigureTextSize characters, and
// returns the end.
char* write_figure_text(char* out, float value);
std::string figure_text(float value);

// The program's figure reader (parse_figure_reply) for a reply without
// blanks, with plain numbers read without allocating. Gives exactly what
// parse_figure_reply gives for every text.
FigureReply read_figure_text(std::string_view text);

// The figure of a plain number that is quick to read exactly: an optional
// sign, then what quick_decimal reads. Nothing for any other text; where
// there is a figure, read_figure_text gives the same for the text with a
// point for `point`. In line, since a table's every figure cell comes here
// first.
inline std::optional<float> quick_figure(std::string_view text, char point = '.') {
    const char* first = text.data();
    const char* const last = first + text.size();
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '-' || *first == '+')) ++first;
    double number = 0.0;
    if (!quick_decimal(first, last, number, point)) return std::nullopt;
    // Such a number is below 10^37, within the float range. Its sign is set
    // as a bit, not by a jump, which a column of mixed signs would defeat.
    const auto figure = static_cast<float>(number);
    const std::uint32_t sign = static_cast<std::uint32_t>(negative) << 31;
    return float_chars::float_of(float_chars::bits_of(figure) | sign);
}

}  // namespace merivs
