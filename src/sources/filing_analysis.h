#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_file.h"
#include "sources/filed_report.h"

namespace merivs {

// Where one input of an analysis came from.
struct FigureSource {
    std::string input;       // "equity", "debt_A", "interest_rate_B"
    std::string tags;        // the tag, or how the input is made of tags
    std::string date;        // yyyy-mm-dd; empty for a figure none reported
    int quarters = 0;        // 0 for an instant, 4 for a year
    std::string unit;        // "USD", "pure"
    std::string submission;  // the report's accession number
    std::string note;        // "implied", "none reported", or empty
};

// The columns a report's identity and its inputs' tags are written in,
// beside the analysis: "cik", "adsh" (or "accn"), ..., "equity_tag", ...
std::span<const std::string_view> filing_columns(std::string_view accession_column);

// An analysis made from an annual report, or why it could not be.
struct FilingAnalysis {
    std::string accession;              // names the analysis within its source
    std::string_view accession_column;  // "adsh" or "accn", as filing_columns takes it
    AnalysisFile analysis;              // titles and inputs, when there is no error
    std::string unit;                   // "USD millions"
    std::vector<FigureSource> sources;
    // In the order of filing_columns.
    std::vector<std::string> cells;
    std::string error;  // every missing input, or why a figure is not defined
};

// The analysis a report gives by the mapping (filed_figure_rules): its
// currency (USD where its equity is filed in USD, else the one it is), the
// figures in it, every amount divided by the smallest power of 1 000 that
// brings them all within data entry's limit, the debt categories, the rates
// and the titles.
FilingAnalysis analyse_filing(const FiledReport& report, std::string_view accession_column);

}  // namespace merivs
