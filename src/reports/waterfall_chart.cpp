/*
 * Draws the growth rate as a waterfall: each term's bar starts where the one before it ended, and
 * a last bar shows the whole from zero. The terms are gathered into steps before any bar is drawn,
 * because one missing term rules out the chart and because the scale needs the extremes of all
 * steps. The height returned depends on which of the two outcomes was drawn.
 */
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/growth_breakdown.h"
#include "reports/chart_scale.h"
#include "reports/chart_sections.h"

namespace merivs {

namespace {

struct Step {
    std::string label;
    double from;
    double to;
    SvgPaint paint;
    double shown;  // the figure printed on the bar
};

constexpr double kLeft = 80;
constexpr double kRight = kChartWidth - 24;
constexpr double kPlotHeight = 240;

}  // namespace

double draw_waterfall(SvgDocument& svg, double top, const AnalysisData& data) {
    svg.text(24, top + 20, "Where the growth rate comes from", SvgAnchor::kStart, 15, true);
    const GrowthBreakdown breakdown = break_down_growth(data);

    std::vector<Step> steps;
    bool complete = breakdown.base_term.has_value();
    double running = 0;
    // Terms of 0.12, 0.05 and -0.02 give bars from 0 to 0.12, 0.12 to 0.17 and 0.17 to 0.15. A
    // missing term adds no step and clears `complete`, since later bars would start at a wrong
    // level.
    const auto add = [&](std::string label, std::optional<float> term) {
        if (!term) {
            complete = false;
            return;
        }
        const double next = running + double{*term};
        steps.push_back({std::move(label), running, next,
                         *term < 0 ? SvgPaint::kFall : SvgPaint::kRise, *term});
        running = next;
    };
    add("EOA", breakdown.base_term);
    for (const GrowthBreakdown::Category& category : breakdown.categories)
        add(std::string("Debt ") + category_letter(category.category), category.term);
    if (!complete) {
        svg.text(24, top + 46,
                 "A term leaves the single-precision range, so its bar cannot be drawn.");
        return 64;
    }
    // Takes the calculated rate, not the running sum, so rounding in the terms cannot alter the
    // figure shown.
    steps.push_back({"Growth rate", 0, data.growth_rate, SvgPaint::kTotal, data.growth_rate});

    // Zero is always in the range, as the base line and the total bar start there.
    double low = 0;
    double high = 0;
    for (const Step& step : steps) {
        low = std::min({low, step.from, step.to});
        high = std::max({high, step.from, step.to});
    }
    const double plot_top = top + 44;
    // The lower plot edge is given first because y grows downwards in SVG: low values belong at
    // the bottom.
    const ChartScale scale = round_scale(low, high, plot_top + kPlotHeight, plot_top);
    for (const double tick : scale.ticks()) {
        const double y = scale.at(tick);
        svg.line(kLeft - 4, y, kLeft, y);
        svg.text(kLeft - 8, y + 4, chart_figure(tick), SvgAnchor::kEnd, 11);
    }
    svg.line(kLeft, plot_top, kLeft, plot_top + kPlotHeight);
    const double zero = scale.at(0);
    svg.line(kLeft, zero, kRight, zero);

    // Bars fill 60% of their slot, centred. In a slot of 100 the bar covers 20 to 80, and the
    // joining line runs from 80 to 120, where the next bar starts.
    const double slot = (kRight - kLeft) / static_cast<double>(steps.size());
    const double bar = slot * 0.6;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const double x = kLeft + slot * static_cast<double>(i) + (slot - bar) / 2;
        const double y_from = scale.at(step.from);
        const double y_to = scale.at(step.to);
        // The last term is not joined to the total, which starts from zero: with four steps only
        // the first two get a joining line.
        svg.rect(x, y_from, bar, y_to - y_from, step.paint);
        // Joins each bar's end to the next bar's start.
        if (i + 2 < steps.size()) svg.line(x + bar, y_to, x + slot, y_to, true);
        const bool up = step.to >= step.from;
        const double value_y = up ? std::min(y_from, y_to) - 5 : std::max(y_from, y_to) + 14;
        // Terms are signed changes, so 0.1998 reads "+0.1998"; a negative figure brings its own
        // sign and the total has none.
        const std::string sign = step.paint == SvgPaint::kTotal || step.shown < 0 ? "" : "+";
        svg.text(x + bar / 2, value_y, sign + chart_figure(step.shown), SvgAnchor::kMiddle, 11,
                 step.paint == SvgPaint::kTotal);
        svg.text(x + bar / 2, plot_top + kPlotHeight + 18, step.label, SvgAnchor::kMiddle, 12);
    }
    return 44 + kPlotHeight + 34;
}

}  // namespace merivs
