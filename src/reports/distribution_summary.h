#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/chart_scale.h"

namespace merivs {

class GrowthDistribution;

// What the chart of a distribution of growth rates says of it in words,
// and the range its bars cover.
struct DistributionSummary {
    // "1,234 growth rates", and "; 5 without one (refused or overflowing)" where some have none.
    std::string counted;
    // The figures below are empty when there is no growth rate.
    std::string median;
    std::string lower_quartile;
    std::string upper_quartile;
    std::string smallest;
    std::string largest;
    // The bars reach three times the spread of the quartiles beyond them,
    // so that a few wild figures do not squeeze the rest into one bar.
    double bars_low = 0;
    double bars_high = 0;
};

DistributionSummary summarize_distribution(const GrowthDistribution& distribution);

// The growth rates counted in bars of equal width across `scale`, and how
// many lie below and above it.
struct DistributionBars {
    std::vector<std::uint64_t> counts;
    double width = 0;
    std::uint64_t below = 0;
    std::uint64_t above = 0;
};

DistributionBars distribution_bars(const GrowthDistribution& distribution, const ChartScale& scale,
                                   int bars);

// "12 below 0.05 and 3 above 0.3 are not drawn", or empty when every rate is drawn.
std::string undrawn_rates(const DistributionBars& bars, const ChartScale& scale);

// A count with its thousands grouped by commas: "1,234".
std::string grouped_count(unsigned long long count);

}  // namespace merivs
