#pragma once

namespace merivs {

class Console;
struct AnalysisData;
struct ReportTitles;
struct UserColors;

// Prints the report as one listing on the console's printer while a panel
// says so, then waits for a key. A printer that cannot take the job is
// reported in a notice panel instead; nothing else changes.
void report_to_printer(Console& console, const AnalysisData& data, const ReportTitles& titles,
                       const UserColors& colors);

}  // namespace merivs
