#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sources/filed_report.h"

namespace merivs {

// The annual reports in one company's facts as the SEC serves them
// (CIK0000320193.json: `cik`, `entityName`, `facts` -> taxonomy -> tag ->
// `units` -> unit -> facts with `start`, `end`, `val`, `accn`, `fy`, `fp`,
// `form`, `filed`): for each fiscal year, the latest filed report of one of
// `forms` for it (fp FY), with the values of the mapping's tags that report
// files for each figure's span: at its period end (the latest end it
// states), at the previous fiscal year end (the instant nearest a year
// before it, within a fortnight) and for the year (a span of 350 to 380
// days ending at the period end). Oldest year first. Throws InputError for
// text that is not such JSON, naming `name`.
std::vector<FiledReport> read_company_facts(std::string_view json,
                                            std::span<const std::string> forms);

}  // namespace merivs
