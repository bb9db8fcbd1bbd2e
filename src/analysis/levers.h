#pragma once

#include <optional>
#include <vector>

#include "analysis/what_if_inputs.h"
#include "analysis/what_if_none.h"

namespace merivs {

// The figure of one input that reaches a target growth rate with every other
// input as it is.
struct Lever {
    WhatIfInput input;
    // The exact real solution of the growth formula on the held inputs,
    // rounded once; none where there is none or data entry would refuse it.
    std::optional<float> figure;
    // The growth rate the ordinary calculation gives with the figure.
    std::optional<float> growth;
    // Why the figure, or else the growth rate, is none.
    std::optional<WhatIfNone> none;
    // Why the figure, given, is not one the input can have.
    std::optional<WhatIfInfeasible> infeasible;
};

// For every input of `data`, a computed record, in what_if_inputs order.
std::vector<Lever> find_levers(const AnalysisData& data, float target);

}  // namespace merivs
