#pragma once

#include <string>
#include <string_view>

#include "analysis/analysis_data.h"
#include "analysis/analysis_file.h"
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

// `text`, an analysis file that reads to `file` with `layout`, revised to
// read back to `inputs` and `titles` as analysis_file_text's does: each
// value that changes is rewritten where it stands (a list figure by figure,
// with figures added after its last or cut from its end), each name the
// file lacks and now needs is added at its end, on a line ending as the
// file's first line ends, and every other byte stays. A text with nothing
// to change comes back as it was.
std::string revised_analysis_file_text(std::string_view text, const AnalysisFile& file,
                                       const FileLayout& layout, const AnalysisData& inputs,
                                       const ReportTitles& titles);

}  // namespace merivs
