#pragma once

#include <string>

#include "analysis/analysis_data.h"
#include "analysis/report_titles.h"

namespace merivs {

// The analysis file that reads back (parse_analysis_file) to exactly these
// inputs and titles: a comment line saying what wrote it, the titles, the
// six figures, the category count where it has a fraction, then the debts
// and interest rates of categories 1 .. category_limit, each figure as the
// shortest text that reads back to the same bits. The titles are UTF-8, as
// the reader gives them; one that begins or ends with blanks reads back
// without them, since the reader trims a value.
std::string analysis_file_text(const AnalysisData& inputs, const ReportTitles& titles);

}  // namespace merivs
