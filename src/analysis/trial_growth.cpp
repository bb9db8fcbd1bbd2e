#include "analysis/trial_growth.h"

#include "analysis/growth.h"

namespace merivs {

std::optional<float> TrialGrowth::with(const WhatIfInput& input, float figure) {
    float& held = input.in(inputs_);
    const float kept = held;
    held = figure;
    const GrowthOutcome outcome = compute_growth_from(inputs_, result_);
    held = kept;
    if (outcome != GrowthOutcome::kComputed) return std::nullopt;
    return result_.growth_rate;
}

}  // namespace merivs
