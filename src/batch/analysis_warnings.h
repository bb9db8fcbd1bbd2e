#pragma once

#include <string>
#include <vector>

namespace merivs {

struct AnalysisData;

// What a reader of the analysis should know about its inputs: beginning
// assets that are not equity plus total debt, zero divisors the calculation
// replaces by 1E-7, negative equity. `inputs` is the record before the
// calculation ran.
std::vector<std::string> analysis_warnings(const AnalysisData& inputs);

}  // namespace merivs
