#pragma once

#include <vector>

#include "analysis/levers.h"
#include "analysis/sensitivity.h"
#include "reports/svg_document.h"

namespace merivs {

struct AnalysisData;

// The parts of an analysis's chart, each drawn across the chart's
// width (kChartWidth) from `top` down; each returns how tall it is.
inline constexpr double kChartWidth = 800;

// Where the growth rate comes from: the base term (EOA), each category's
// term, and the growth rate they come to. `data` holds a calculation.
double draw_waterfall(SvgDocument& svg, double top, const AnalysisData& data);

// The ten largest swings of the growth rate, each input's bar from its
// figure lowered a tenth to raised a tenth, about the growth rate held.
double draw_tornado(SvgDocument& svg, double top, const std::vector<Sensitivity>& sensitivities,
                    float growth);

// The levers for `target` as a table: each input as held, the figure that
// reaches the target, and the growth rate that figure gives.
double draw_levers(SvgDocument& svg, double top, const AnalysisData& data,
                   const std::vector<Lever>& levers, float target);

}  // namespace merivs
