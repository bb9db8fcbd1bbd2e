/*
 * Draws a distribution of rates as a histogram with its quartiles marked, or just a heading and a
 * count line when there are none. The summary supplies the wording and the range for the bars,
 * that range is rounded out into the horizontal axis, and the rates are then binned across the
 * rounded axis, so bars and ticks share one scale. The tallest bar in turn fixes the vertical
 * axis, which is why binning comes before any drawing of the plot.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "reports/chart_scale.h"
#include "reports/distribution_summary.h"
#include "reports/growth_distribution.h"
#include "reports/svg_document.h"
#include "reports/what_if_charts.h"

namespace merivs {

namespace {

constexpr double kWidth = 800;
constexpr double kLeft = 80;
constexpr double kRight = kWidth - 24;
constexpr double kPlotTop = 110;
constexpr double kPlotHeight = 260;
constexpr int kBars = 60;

}  // namespace

std::string distribution_chart(const GrowthDistribution& distribution, std::string_view title) {
    SvgDocument svg(kWidth, title);
    svg.text(24, 32, title, SvgAnchor::kStart, 20, true);
    const DistributionSummary summary = summarize_distribution(distribution);
    svg.text(24, 56, summary.counted, SvgAnchor::kStart, 13);
    // Quantiles need at least one rate, so an empty distribution has to end here, before the calls
    // below.
    if (distribution.count() == 0) return svg.finish(80);

    const double median = distribution.quantile(0.5);
    const double lower_quartile = distribution.quantile(0.25);
    const double upper_quartile = distribution.quantile(0.75);
    svg.text(24, 78,
             "median " + summary.median + ", quartiles " + summary.lower_quartile + " and " +
                 summary.upper_quartile + "; smallest " + summary.smallest + ", largest " +
                 summary.largest,
             SvgAnchor::kStart, 13);

    const double low = summary.bars_low;
    const double high = summary.bars_high;
    // The axis may reach past low and high; the bars divide the whole of it. An axis from 0 to 0.3
    // gives 60 bars 0.005 wide, each 11.6 units across on the 696 units between kLeft and kRight.
    const ChartScale scale = round_scale(low, high, kLeft, kRight, 8);
    const DistributionBars binned = distribution_bars(distribution, scale, kBars);
    const std::vector<std::uint64_t>& bars = binned.counts;
    const double width = binned.width;
    const std::uint64_t tallest = *std::max_element(bars.begin(), bars.end());
    // The axis starts at the bottom (370) and ends at the top (110), so larger counts get smaller
    // y. With an axis of 0 to 100, a bar of 25 has its top at 305 and is 65 tall. The floor of 1
    // keeps the range from being empty when no rate falls in a bar.
    const ChartScale counts =
        round_scale(0, static_cast<double>(std::max<std::uint64_t>(tallest, 1)),
                    kPlotTop + kPlotHeight, kPlotTop, 4);
    for (const double tick : counts.ticks()) {
        const double y = counts.at(tick);
        svg.line(kLeft - 4, y, kLeft, y);
        svg.text(kLeft - 8, y + 4, grouped_count(static_cast<std::uint64_t>(tick)), SvgAnchor::kEnd,
                 11);
    }
    const double bottom = kPlotTop + kPlotHeight;
    svg.line(kLeft, kPlotTop, kLeft, bottom);
    svg.line(kLeft, bottom, kRight, bottom);
    for (int i = 0; i < kBars; ++i) {
        if (bars[static_cast<std::size_t>(i)] == 0) continue;
        const double x = scale.at(scale.low + width * i);
        const double y = counts.at(static_cast<double>(bars[static_cast<std::size_t>(i)]));
        // The width is the distance between this bar's two edges on the scale, so neighbouring
        // bars meet without a gap.
        svg.rect(x, y, scale.at(scale.low + width * (i + 1)) - x, bottom - y, SvgPaint::kNeutral);
    }
    for (const double tick : scale.ticks()) {
        const double x = scale.at(tick);
        svg.line(x, bottom, x, bottom + 4);
        svg.text(x, bottom + 17, chart_figure(tick), SvgAnchor::kMiddle, 11);
    }
    svg.text((kLeft + kRight) / 2, bottom + 36, "growth rate", SvgAnchor::kMiddle, 12);
    const auto mark = [&](double value, const std::string& label, SvgAnchor anchor,
                          double label_y) {
        // A figure off the axis would be drawn outside the plot, so it gets no mark.
        if (value < scale.low || value > scale.high) return;
        const double x = scale.at(value);
        svg.line(x, kPlotTop - 6, x, bottom, true);
        const double shift = anchor == SvgAnchor::kEnd ? -3 : anchor == SvgAnchor::kStart ? 3 : 0;
        svg.text(x + shift, label_y, label, anchor, 11, true);
    };
    // Q1's label ends left of its line, Q3's starts right of its own, and the median's sits 12
    // units higher, so the three stay legible when the quartiles lie close together.
    mark(lower_quartile, "Q1", SvgAnchor::kEnd, kPlotTop - 8);
    mark(median, "median", SvgAnchor::kMiddle, kPlotTop - 20);
    mark(upper_quartile, "Q3", SvgAnchor::kStart, kPlotTop - 8);
    double y = bottom + 58;
    // The note takes a line only when some rates fell outside the axis; the closing text then
    // moves down 18 units.
    if (const std::string undrawn = undrawn_rates(binned, scale); !undrawn.empty()) {
        svg.text(24, y, undrawn, SvgAnchor::kStart, 11);
        y += 18;
    }
    svg.text(24, y,
             "Quantiles to within 1 part in 4096 of their size: each is the middle of the one of "
             "2^20 ranges of floats that holds it.",
             SvgAnchor::kStart, 10);
    return svg.finish(y + 14);
}

}  // namespace merivs
