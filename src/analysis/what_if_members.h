#pragma once

#include "analysis/levers.h"
#include "analysis/sensitivity.h"
#include "toolkit/json_writer.h"

namespace merivs {

struct AnalysisData;

// The members of one input's lever object, for batch mode's json and the
// browser's Explore panel alike: input, held, figure, growth_rate and none,
// a figure that is none as null with the reason in "none".
void lever_members(JsonWriter& json, const AnalysisData& data, const Lever& lever);

// The members of one input's sensitivity object: input, held, low_figure,
// low_growth_rate, high_figure, high_growth_rate, elasticity, swing_rank
// (1 for the largest swing of the growth rate) and none.
void sensitivity_members(JsonWriter& json, const AnalysisData& data, const Sensitivity& sensitivity,
                         int swing_rank);

}  // namespace merivs
