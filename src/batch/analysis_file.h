#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "analysis/analysis_data.h"
#include "reports/report_titles.h"

namespace merivs {

// One analysis as read from a batch input file: the record holds the inputs
// (category_count the number of categories, tables sized to it) and no
// results yet; the titles are in the report's 8-bit character set.
struct AnalysisFile {
    AnalysisData data;
    ReportTitles titles;
};

// Why a batch input file cannot be analysed. `line` is the 1-based line the
// rule was broken on, or 0 when the fault is the file as a whole (a name
// that is missing, lists of different lengths found at the end).
class AnalysisFileError : public std::runtime_error {
  public:
    AnalysisFileError(int line, const std::string& message)
        : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

// Reads the text of one input file: UTF-8, `name = value` lines, `#`
// comment lines and blank lines. Figures go through the program's figure
// reader and data entry's range rules. Throws AnalysisFileError.
AnalysisFile parse_analysis_file(std::string_view text);

}  // namespace merivs
