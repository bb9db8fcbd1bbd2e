#include "analysis/trial_growth.h"

#include "analysis/growth.h"

namespace merivs {

std::optional<float> TrialGrowth::with(const WhatIfInput& input, float figure) {
    float& held = input.in(record_);
    const float kept = held;
    held = figure;
    const GrowthOutcome outcome = compute_growth_in_place(record_);
    // A divisor of 0 may now be its substitute, which the calculation reads as it reads 0.
    held = kept;
    if (outcome != GrowthOutcome::kComputed) return std::nullopt;
    return record_.growth_rate;
}

}  // namespace merivs
