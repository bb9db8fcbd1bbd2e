#pragma once

#include <span>

#include "reports/disk_report.h"

namespace merivs {

class Console;
struct AnalysisData;
struct ReportTitles;
struct UserColors;

// The "Print Report" action: asks the four title lines (each answer
// replaces the old one), then shows the destination menu and makes the
// report on screen (S), printer (P) or disk (D), or goes back on ENTER.
// The disk report refuses a name that leads to one of `own_files`.
// Returns with the user pair set; the caller redraws the main screen.
void report_menu(Console& console, const AnalysisData& data, ReportTitles& titles,
                 const UserColors& colors, std::span<const OwnFile> own_files = {});

// Where the title questions' replies start, and what the titles are made of.
enum class TitleReplies {
    // Each asked empty; the titles are code page 437, as typed.
    kEmpty,
    // Each starts from its title, and the titles are UTF-8 (an analysis
    // file's): a character the screen lacks is shown as "?" and stays unless
    // it is deleted (LineEditor, TextKind::kUtf8).
    kCurrent,
};

// The titles screen of report_menu alone.
void ask_titles(Console& console, ReportTitles& titles, const UserColors& colors,
                TitleReplies replies);
// The destination menu of report_menu and the report chosen there.
void choose_report(Console& console, const AnalysisData& data, const ReportTitles& titles,
                   const UserColors& colors, std::span<const OwnFile> own_files = {});

}  // namespace merivs
