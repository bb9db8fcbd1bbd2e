#pragma once

#include <optional>

#include "analysis/analysis_data.h"
#include "analysis/what_if_inputs.h"

namespace merivs {

// The ordinary calculation of an analysis with one input changed at a time,
// worked in one copy of the analysis made once.
class TrialGrowth {
  public:
    explicit TrialGrowth(const AnalysisData& data) : record_(data) {}

    // The growth rate with `figure` for `input`; none where it overflows.
    std::optional<float> with(const WhatIfInput& input, float figure);

  private:
    // The inputs, with the results of the last trial.
    AnalysisData record_;
};

}  // namespace merivs
