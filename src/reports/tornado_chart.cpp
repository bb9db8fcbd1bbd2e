/*
 * Draws a tornado chart: one row per input, with bars running from the present growth rate to the
 * rates that the lowered and the raised figure give. The rows to show are chosen first, because
 * they fix both the range of the scale and the height of the plot. The axis, the bars and their
 * labels are then placed through that one scale. The caller gets back the height used, from which
 * it can place what follows.
 */
#include <algorithm>
#include <string>

#include "analysis/sensitivity.h"
#include "reports/chart_scale.h"
#include "reports/chart_sections.h"

namespace merivs {

namespace {

constexpr double kLeft = 190;
constexpr double kRight = kChartWidth - 90;
constexpr double kRow = 26;
constexpr std::size_t kRows = 10;

}  // namespace

double draw_tornado(SvgDocument& svg, double top, const std::vector<Sensitivity>& sensitivities,
                    float growth) {
    svg.text(24, top + 20, "How much each figure matters", SvgAnchor::kStart, 15, true);
    svg.text(24, top + 38,
             "The growth rate with each figure a tenth lower (hatched) and a tenth higher (solid)",
             SvgAnchor::kStart, 11);
    // The order runs from the largest swing down, so cutting it keeps the inputs that matter most:
    // of 13 inputs the last three are dropped.
    std::vector<std::size_t> order = by_swing(sensitivities);
    if (order.size() > kRows) order.resize(kRows);

    // Starting from the growth rate keeps the centre line within the range, even when no row has a
    // figure.
    double low = growth;
    double high = growth;
    for (const std::size_t i : order) {
        for (const auto& value : {sensitivities[i].low_growth, sensitivities[i].high_growth}) {
            // A missing figure is passed over, but the other one of its row still widens the
            // range.
            if (!value) continue;
            low = std::min(low, double{*value});
            high = std::max(high, double{*value});
        }
    }
    const double plot_top = top + 64;
    const double plot_bottom = plot_top + kRow * static_cast<double>(order.size());
    const ChartScale scale = round_scale(low, high, kLeft, kRight, 4);
    for (const double tick : scale.ticks()) {
        const double x = scale.at(tick);
        svg.line(x, plot_bottom, x, plot_bottom + 4);
        svg.text(x, plot_bottom + 16, chart_figure(tick), SvgAnchor::kMiddle, 11);
    }
    svg.line(kLeft, plot_bottom, kRight, plot_bottom);

    const double centre = scale.at(growth);
    for (std::size_t row = 0; row < order.size(); ++row) {
        const Sensitivity& s = sensitivities[order[row]];
        const double y = plot_top + kRow * static_cast<double>(row);
        if (s.infeasible) {
            // The name, and under it that the higher figure is one data
            // entry refuses (the listing and the data formats say why).
            svg.text(kLeft - 8, y + 12, s.input.name(), SvgAnchor::kEnd, 12);
            svg.text(kLeft - 8, y + 23, "x 1.1 refused", SvgAnchor::kEnd, 9);
        } else {
            svg.text(kLeft - 8, y + 17, s.input.name(), SvgAnchor::kEnd, 12);
        }
        // Both figures are needed for a row's bars; with either missing, the row keeps its name
        // and shows this text instead.
        if (!s.low_growth || !s.high_growth) {
            svg.text(centre + 6, y + 17, "the calculation overflows", SvgAnchor::kStart, 11);
            continue;
        }
        const double low_x = scale.at(*s.low_growth);
        const double high_x = scale.at(*s.high_growth);
        // The width is signed: it is negative when the rate falls below the present one and the
        // bar runs left of the centre.
        svg.rect(centre, y + 4, low_x - centre, kRow - 8, SvgPaint::kLow);
        svg.rect(centre, y + 4, high_x - centre, kRow - 8, SvgPaint::kHigh);
        // Each figure beyond its bar's outer end.
        const auto label = [&](double x, float value) {
            const bool right = x >= centre;
            svg.text(right ? std::max(x, centre) + 4 : x - 4, y + 17, chart_figure(value),
                     right ? SvgAnchor::kStart : SvgAnchor::kEnd, 10);
        };
        // Raising a figure may lower the growth rate, so the sides are chosen by position. With
        // the centre at 400, low_x 340 and high_x 470, the low label ends at 336 and the high one
        // starts at 474.
        if (low_x < high_x) {
            label(std::min(low_x, centre), *s.low_growth);
            label(std::max(high_x, centre), *s.high_growth);
        } else {
            label(std::min(high_x, centre), *s.high_growth);
            label(std::max(low_x, centre), *s.low_growth);
        }
    }
    // Drawn after the bars, since SVG paints later shapes over earlier ones.
    svg.line(centre, plot_top - 4, centre, plot_bottom, true);
    svg.text(centre, plot_top - 6, "growth rate " + chart_figure(growth), SvgAnchor::kMiddle, 10);
    // The 30 units below the plot hold the tick labels. Ten rows give 64 + 260 + 30 = 354.
    return plot_bottom - top + 30;
}

}  // namespace merivs
