#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace merivs {

struct AnalysisData;
struct ReportTitles;
class GrowthDistribution;

// What one analysis's chart shows beyond where its growth rate comes from.
struct ChartViews {
    bool sensitivity = false;     // the tornado of the largest swings
    std::optional<float> target;  // the levers that reach it, as a table
};

// One analysis's chart as an SVG document: its titles and growth rate,
// the waterfall of the terms, and the views asked for. `data` holds a
// calculation; `titles` are UTF-8.
std::string analysis_chart(const AnalysisData& data, const ReportTitles& titles,
                           const ChartViews& views);

// Many analyses' growth rates as an SVG document: a histogram with the
// median and the quartiles, and how many analyses had no growth rate.
// `title` is UTF-8.
std::string distribution_chart(const GrowthDistribution& distribution, std::string_view title);

}  // namespace merivs
