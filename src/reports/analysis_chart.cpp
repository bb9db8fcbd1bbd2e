/*
 * Stacks the chart downward: y is the running baseline, each section is drawn from it and returns
 * its height, and that height is added before the next section starts. The final y plus 12 sets
 * the document's height, so a section that returned too little would be overlapped.
 */
#include "analysis/analysis_data.h"
#include "analysis/report_titles.h"
#include "reports/chart_sections.h"
#include "reports/what_if_charts.h"

namespace merivs {

std::string analysis_chart(const AnalysisData& data, const ReportTitles& titles,
                           const WhatIfOptions& views) {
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
    y += draw_what_if_sections(svg, y, data, views);
    return svg.finish(y + 12);
}

}  // namespace merivs
