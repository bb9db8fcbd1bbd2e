#pragma once

#include <string>

#include "batch/batch_format.h"

namespace merivs {

struct AnalysisData;

// The "What if" block of the listing: the levers for the target, and the
// growth rate with each input a tenth lower and higher, largest swing
// first, with its elasticity. Plain ASCII lines, each ended by "\n".
// `data` holds a calculation.
std::string what_if_text(const AnalysisData& data, const WhatIfOptions& options);

}  // namespace merivs
