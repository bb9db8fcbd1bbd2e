#pragma once

#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "reports/report_titles.h"

namespace merivs {

// One analysed input file, ready to be written out.
struct BatchItem {
    std::string file;   // as named on the command line; "-" is standard input
    AnalysisData data;  // with its calculation done
    ReportTitles titles;
    std::vector<std::string> warnings;  // only when explaining
};

}  // namespace merivs
