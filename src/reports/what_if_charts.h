#pragma once

#include <string>
#include <string_view>

#include "reports/what_if_views.h"

namespace merivs {

struct AnalysisData;
struct ReportTitles;
class GrowthDistribution;

// One analysis's chart as an SVG document: its titles and growth rate,
// the waterfall of the terms, and the sections of the views asked for. `data` holds a
// calculation; `titles` are UTF-8.
std::string analysis_chart(const AnalysisData& data, const ReportTitles& titles,
                           const WhatIfOptions& views);

// Many analyses' growth rates as an SVG document: a histogram with the
// median and the quartiles, and how many analyses had no growth rate.
// `title` is UTF-8.
std::string distribution_chart(const GrowthDistribution& distribution, std::string_view title);

}  // namespace merivs
