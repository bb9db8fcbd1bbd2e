#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/report_titles.h"
#include "sources/filing_analysis.h"

namespace merivs {

// One analysis, ready to be written out: computed, or in its place when it
// could not be.
struct BatchItem {
    enum class Outcome {
        kComputed,  // inputs and results
        kOverflow,  // the inputs, no results: the calculation overflowed
        kRefused,   // the input broke a rule: only its titles and extra cells
    };
    Outcome outcome = Outcome::kComputed;
    // The input as named on the command line ("-" is standard input); for a
    // table row, with the line the row starts on ("firms.csv:17").
    std::string file;
    // The cells of the tables' own columns, in the order of the run's
    // (BatchWriterSettings::extra_columns); none where the row's table has no
    // such column, and none at all for an analysis file. Pointing into the row.
    std::vector<std::optional<std::string_view>> extra;
    AnalysisData data;                  // with its calculation done when computed
    ReportTitles titles;                // UTF-8, as given
    std::vector<std::string> warnings;  // only when explaining
    // Why there are no results: the rule the input broke, or "Overflow".
    std::string error;
    // Where its figures came from, for an analysis of a filing.
    const FilingAnalysis* filing = nullptr;
};

}  // namespace merivs
