#pragma once

#include <string>
#include <vector>

namespace merivs {

class Console;
class GrowthDistribution;
struct UserColors;

// The lines of the summary of growth rates: how many rows have one and
// how many do not, the median, the quartiles, the smallest and the
// largest, as the SVG chart of the distribution says them.
std::vector<std::string> growth_summary_lines(const GrowthDistribution& distribution);

// The summary of the growth rates of the rows listed, with a histogram
// of them in block characters, in a panel; waits for a key.
void show_growth_summary(Console& console, const UserColors& colors,
                         const GrowthDistribution& distribution);

}  // namespace merivs
