#pragma once

#include <optional>
#include <vector>

#include "analysis/what_if_inputs.h"
#include "analysis/what_if_none.h"

namespace merivs {

// How the growth rate moves with one input.
struct Sensitivity {
    WhatIfInput input;
    // The input lowered and raised by a tenth (x 0.9 and x 1.1, each rounded
    // once), and the growth rate the ordinary calculation gives with each;
    // none where it overflows.
    float low_figure = 0.0f;
    float high_figure = 0.0f;
    std::optional<float> low_growth;
    std::optional<float> high_growth;
    // (dg/dx) x (x/g), exact and rounded once.
    std::optional<float> elasticity;
    // Why a growth rate, or else the elasticity, is none.
    std::optional<WhatIfNone> none;
    // Why the high figure is one data entry refuses (the low one, nearer 0,
    // never is).
    std::optional<WhatIfInfeasible> infeasible;

    // How far apart the two growth rates are; 0 where either is none.
    double swing() const;
};

// For every input of `data`, a computed record, in what_if_inputs order.
std::vector<Sensitivity> find_sensitivities(const AnalysisData& data);

// Indices into `sensitivities`, largest swing first (ties in input order).
std::vector<std::size_t> by_swing(const std::vector<Sensitivity>& sensitivities);

}  // namespace merivs
