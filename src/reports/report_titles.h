#pragma once

#include <string>

namespace merivs {

// The four free-text lines every report carries; asked anew each time a
// report is made, empty until then. An empty line is left out of the report.
struct ReportTitles {
    std::string company_name;
    std::string subtitle;
    std::string footnote1;
    std::string footnote2;
};

}  // namespace merivs
