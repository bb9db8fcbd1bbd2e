#pragma once

#include <string>
#include <string_view>

namespace merivs {

class Console;

// The picture templates figures are shown with.
namespace templates {
inline constexpr std::string_view kCount = "############";
inline constexpr std::string_view kAmount = "############.##";
inline constexpr std::string_view kDollarAmount = "$############.##";
inline constexpr std::string_view kRate = "%##.##";
inline constexpr std::string_view kRatio = "#####.##";
inline constexpr std::string_view kResult = "######.##";
}  // namespace templates

// The template's literal characters followed by the figure formatted into
// its "#" field, rounded halves away from zero on the figure's exact value.
// A figure too wide for the field gets a leading "%" and is shown in full, or
// in exponential form when it is short by five places or more; nothing is cut.
// A picture without "#" is Failure("Illegal function call"), an infinite or
// NaN figure Failure("Overflow").
std::string format_figure(std::string_view picture, float figure);

// How one typed reply reads as a figure: a decimal number (blanks inside
// ignored, E or D exponent), or &H hex, &O or & octal; an optional type mark
// (! # % &); nothing but blanks after it. `value` is set for kFigure only.
struct FigureReply {
    enum class Outcome { kFigure, kRedo, kTypeMismatch, kOverflow };
    Outcome outcome = Outcome::kFigure;
    float value = 0.0f;
};
FigureReply parse_figure_reply(std::string_view reply);

// "? " at the cursor, then replies are read until one is a figure; refused
// replies get "Redo from start" (after "Type mismatch" or "Overflow" where
// that is the reason).
float read_figure(Console& console);

}  // namespace merivs
