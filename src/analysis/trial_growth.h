#pragma once

#include <optional>

#include "analysis/analysis_data.h"
#include "analysis/what_if_inputs.h"

namespace merivs {

// The ordinary calculation of an analysis with one input changed at a time,
// on one copy of its inputs made once, worked into tables that keep their
// room from call to call.
class TrialGrowth {
  public:
    explicit TrialGrowth(const AnalysisData& data) : inputs_(data) {}

    // The growth rate with `figure` for `input`; none where it overflows.
    std::optional<float> with(const WhatIfInput& input, float figure);

  private:
    AnalysisData inputs_;
    AnalysisData result_;
};

}  // namespace merivs
