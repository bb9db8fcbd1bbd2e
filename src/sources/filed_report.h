#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sources/filing_mapping.h"

namespace merivs {

// One value a report files for a figure of the mapping, already found to
// be of the consolidated entity, in the standard taxonomy and for the span
// the figure is taken in.
struct FiledValue {
    FiledFigure figure = FiledFigure::kEquity;
    std::size_t rank = 0;  // of its tag among the figure's, 0 the best
    std::string unit;      // "USD", "EUR", "pure"
    std::string value;     // the text as filed
    std::string date;      // the instant, or the end of the span: yyyy-mm-dd
    int quarters = 0;      // 0 for an instant, 4 for a year
};

// One annual report, as a data set or a company's facts give it.
struct FiledReport {
    std::string cik;
    std::string accession;  // the submission's number, adsh or accn
    std::string name;
    std::string form;
    std::string fiscal_year;
    std::string period;  // its balance sheet date, yyyy-mm-dd
    std::string filed;   // yyyy-mm-dd
    std::string sic;     // empty where the source has none
    std::vector<FiledValue> values;
};

// "20230930" as "2023-09-30"; any other text as it is.
std::string iso_date(std::string_view compact);

}  // namespace merivs
