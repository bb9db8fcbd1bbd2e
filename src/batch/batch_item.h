#pragma once

#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/report_titles.h"

namespace merivs {

// One analysis, ready to be written out.
struct BatchItem {
    // The input as named on the command line ("-" is standard input); for a
    // table row, with the line the row starts on ("firms.csv:17").
    std::string file;
    AnalysisData data;  // with its calculation done
    ReportTitles titles;
    std::vector<std::string> warnings;  // only when explaining
};

}  // namespace merivs
