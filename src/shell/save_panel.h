#pragma once

#include "analysis/kept_analysis.h"

namespace merivs {

class Console;
struct UserColors;

// Saves the analysis as write_analysis does, showing a failure in a notice
// panel instead of throwing it: the record in memory stays as it is, for the
// next save. True when the file holds the analysis.
bool save_analysis(Console& console, const UserColors& colors, KeptAnalysis& kept);

}  // namespace merivs
