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
// its "#" field; a figure too wide for the field gets a leading "%".
std::string format_figure(std::string_view picture, float figure);

// How one typed reply reads as a figure.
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
