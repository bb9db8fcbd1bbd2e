/*
 * Turns a distribution into what a chart needs: figures in words, a range for the bars, and counts
 * per bar. The summary comes first, its range is made into a scale by the caller, and the binning
 * then works on that scale, keeping tallies of what falls outside so that no rate goes uncounted.
 */
#include "reports/distribution_summary.h"

#include <algorithm>

#include "reports/growth_distribution.h"
#include "reports/svg_document.h"

namespace merivs {

std::string grouped_count(unsigned long long count) {
    std::string digits = std::to_string(count);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (auto at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

DistributionSummary summarize_distribution(const GrowthDistribution& distribution) {
    DistributionSummary summary;
    const std::uint64_t count = distribution.count();
    summary.counted = grouped_count(count) + (count == 1 ? " growth rate" : " growth rates");
    if (distribution.failures() != 0)
        summary.counted +=
            "; " + grouped_count(distribution.failures()) + " without one (refused or overflowing)";
    if (count == 0) return summary;
    const double median = distribution.quantile(0.5);
    const double lower_quartile = distribution.quantile(0.25);
    const double upper_quartile = distribution.quantile(0.75);
    summary.median = chart_figure(median);
    summary.lower_quartile = chart_figure(lower_quartile);
    summary.upper_quartile = chart_figure(upper_quartile);
    summary.smallest = chart_figure(distribution.smallest());
    summary.largest = chart_figure(distribution.largest());
    const double spread = upper_quartile - lower_quartile;
    // Quartiles of 0.10 and 0.14 give a range of -0.02 to 0.26, cut back to the smallest and
    // largest rate where those lie inside it.
    summary.bars_low = std::max<double>(distribution.smallest(), lower_quartile - 3 * spread);
    summary.bars_high = std::min<double>(distribution.largest(), upper_quartile + 3 * spread);
    // Equal quartiles make the spread 0 and the range a single point, so the full extent of the
    // rates is used instead.
    if (summary.bars_high <= summary.bars_low) {
        summary.bars_low = distribution.smallest();
        summary.bars_high = distribution.largest();
    }
    return summary;
}

DistributionBars distribution_bars(const GrowthDistribution& distribution, const ChartScale& scale,
                                   int bars) {
    DistributionBars binned;
    binned.counts.assign(static_cast<std::size_t>(bars), 0);
    binned.width = (scale.high - scale.low) / bars;
    for (const GrowthDistribution::Bin& bin : distribution.bins()) {
        if (bin.middle < scale.low) {
            binned.below += bin.count;
        } else if (bin.middle > scale.high) {
            binned.above += bin.count;
        } else {
            // A middle exactly at scale.high gives an index of bars, one past the end; the clamp
            // puts it in the last bar.
            const auto at = static_cast<int>((bin.middle - scale.low) / binned.width);
            binned.counts[static_cast<std::size_t>(std::clamp(at, 0, bars - 1))] += bin.count;
        }
    }
    return binned;
}

std::string undrawn_rates(const DistributionBars& bars, const ChartScale& scale) {
    if (bars.below == 0 && bars.above == 0) return {};
    return grouped_count(bars.below) + " below " + chart_figure(scale.low) + " and " +
           grouped_count(bars.above) + " above " + chart_figure(scale.high) + " are not drawn";
}

}  // namespace merivs
