#pragma once

namespace merivs {

class Console;
struct AnalysisData;
struct ReportTitles;

// Shows the report's two pages in the current colours and pages between
// them (PAGE DOWN, PAGE UP, ENTER) until ESCAPE, or ENTER on page 2. The
// last page shown stays on the screen.
void report_to_screen(Console& console, const AnalysisData& data, const ReportTitles& titles);

}  // namespace merivs
