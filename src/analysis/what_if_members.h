#pragma once

#include "analysis/levers.h"
#include "analysis/sensitivity.h"
#include "toolkit/json_writer.h"

namespace merivs {

struct AnalysisData;

// The members of one input's lever object, for batch mode's json and the
// browser's Explore panel alike: input, held, figure, growth_rate, none and
// not_feasible, a figure that is none as null with the reason in "none",
// and why a figure given cannot be the input's in "not_feasible".
void lever_members(JsonWriter& json, const AnalysisData& data, const Lever& lever);

// The members of one input's sensitivity object: input, held, low_figure,
// low_growth_rate, high_figure, high_growth_rate, elasticity, swing_rank
// (1 for the largest swing of the growth rate), none and
// high_figure_refused (why data entry would refuse the x 1.1 figure).
void sensitivity_members(JsonWriter& json, const AnalysisData& data, const Sensitivity& sensitivity,
                         int swing_rank);

}  // namespace merivs
