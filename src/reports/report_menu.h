#pragma once

namespace merivs {

class Console;
struct AnalysisData;
struct ReportTitles;
struct UserColors;

// The "Print Report" action: asks the four title lines (each answer
// replaces the old one), then shows the destination menu and makes the
// report on screen (S), printer (P) or disk (D), or goes back on ENTER.
// Returns with the user pair set; the caller redraws the main screen.
void report_menu(Console& console, const AnalysisData& data, ReportTitles& titles,
                 const UserColors& colors);

// Where the title questions' replies start: empty, or from the lines kept.
enum class TitleReplies { kEmpty, kCurrent };

// The titles screen of report_menu alone.
void ask_titles(Console& console, ReportTitles& titles, const UserColors& colors,
                TitleReplies replies);
// The destination menu of report_menu and the report chosen there.
void choose_report(Console& console, const AnalysisData& data, const ReportTitles& titles,
                   const UserColors& colors);

}  // namespace merivs
