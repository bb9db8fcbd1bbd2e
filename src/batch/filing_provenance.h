#pragma once

#include <string>

#include "sources/filing_analysis.h"
#include "toolkit/json_writer.h"

namespace merivs {

// Where an analysis of a filing got its figures: json's "sources", an object
// per input with its tags, date, quarters, unit and submission.
void json_provenance(JsonWriter& json, const FilingAnalysis& filing);

// The listing's block "WHERE THE FIGURES CAME FROM", LF line ends.
std::string provenance_text(const FilingAnalysis& filing);

}  // namespace merivs
