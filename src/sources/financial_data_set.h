#pragma once

#include <span>
#include <string>
#include <vector>

#include "sources/filed_report.h"
#include "toolkit/byte_streams.h"

namespace merivs {

// The annual reports of a quarter's Financial Statement Data Set, read from
// its submissions (`sub`, sub.txt) and numbers (`num`, num.txt), columns by
// their names: one report per submission of one of `forms` for the fiscal
// year (fp FY) that no later submission of the set amended (prevrpt 1),
// in the order of sub.txt, with the values of the mapping's tags it files
// for the consolidated entity (no coreg, no segments) in a standard
// taxonomy (version not the submission's own adsh) for each figure's span.
// num.txt is read once, on `threads` threads. Throws InputError.
std::vector<FiledReport> read_financial_data_set(ByteInput& sub, ByteInput& num,
                                                 std::span<const std::string> forms,
                                                 unsigned threads);

// The end of the month a year before `period` (yyyymmdd): the data sets
// round every date to a month's end, so a fiscal year of 52 or 53 weeks
// still ends a year before the next, and a year ending in February 2024 is
// compared with 28 February 2023.
std::string year_before(std::string_view period);

}  // namespace merivs
