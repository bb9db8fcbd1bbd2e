#pragma once

#include <string_view>

namespace merivs {

// How one typed reply reads as a figure: a decimal number (blanks inside
// ignored, E or D exponent), or &H hex, &O or & octal; an optional type mark
// (! # % &); nothing but blanks after it. `value` is set for kFigure only.
struct FigureReply {
    enum class Outcome { kFigure, kRedo, kTypeMismatch, kOverflow };
    Outcome outcome = Outcome::kFigure;
    float value = 0.0f;
};
FigureReply parse_figure_reply(std::string_view reply);

}  // namespace merivs
