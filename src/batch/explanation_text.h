#pragma once

#include <string>

namespace merivs {

struct AnalysisData;
struct GrowthBreakdown;

// The block the listing ends with when the analysis is explained: how the
// growth rate is made up, term by term with its share, the categories whose
// rate lowers growth, and the textbook retention figures. Plain ASCII lines,
// each ended by "\n".
std::string explanation_text(const AnalysisData& data, const GrowthBreakdown& breakdown);

}  // namespace merivs
