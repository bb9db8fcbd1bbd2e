#pragma once

#include <string>
#include <string_view>

namespace merivs {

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

}  // namespace merivs
