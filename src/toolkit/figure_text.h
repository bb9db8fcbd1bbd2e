#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/figure_reply.h"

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

}  // namespace merivs
