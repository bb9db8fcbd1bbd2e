#pragma once

#include <cstddef>
#include <string_view>

#include "analysis/analysis_data.h"
#include "analysis/input_rules.h"
#include "analysis/report_titles.h"

namespace merivs {

// One analysis as read from a batch input: the record holds the inputs
// (category_count the number of categories, tables sized to it) and no
// results yet; the titles are UTF-8, as given.
struct AnalysisFile {
    AnalysisData data;
    ReportTitles titles;
};

// The most an analysis file may hold; an analysis takes a few hundred bytes.
inline constexpr std::size_t kAnalysisFileLimit = std::size_t{1} << 20;

// Reads the text of one input file: UTF-8, `name = value` lines, `#`
// comment lines and blank lines. Figures go through the program's figure
// reader and data entry's range rules. Throws InputError.
AnalysisFile parse_analysis_file(std::string_view text);

}  // namespace merivs
