#include "analysis/analysis_data.h"
#include "analysis/levers.h"
#include "analysis/report_titles.h"
#include "analysis/sensitivity.h"
#include "reports/chart_sections.h"
#include "reports/what_if_charts.h"

namespace merivs {

std::string analysis_chart(const AnalysisData& data, const ReportTitles& titles,
                           const ChartViews& views) {
    const std::string name =
        titles.company_name.empty() ? std::string("Sustainable growth") : titles.company_name;
    SvgDocument svg(kChartWidth, name);
    double y = 32;
    svg.text(24, y, name, SvgAnchor::kStart, 20, true);
    if (!titles.subtitle.empty()) {
        y += 20;
        svg.text(24, y, titles.subtitle, SvgAnchor::kStart, 13);
    }
    y += 24;
    svg.text(24, y, "Sustainable growth rate " + chart_figure(data.growth_rate), SvgAnchor::kStart,
             14);
    y += 12;
    y += draw_waterfall(svg, y, data);
    if (views.sensitivity) y += draw_tornado(svg, y, find_sensitivities(data), data.growth_rate);
    if (views.target)
        y += draw_levers(svg, y, data, find_levers(data, *views.target), *views.target);
    return svg.finish(y + 12);
}

}  // namespace merivs
