#pragma once

namespace merivs {

class Console;
class PrinterStream;
class TextPage;
struct AnalysisData;
struct ReportTitles;

// The two report pages as the screen report shows them, or as the disk
// report draws them for its file: without the paging prompts, and with a
// second empty line before the footnotes.
enum class PageForm { kScreen, kDisk };

// The number of category lines: 1 for a count of 1 or less (element 1 of
// the tables then stands for the whole), else the category limit.
int report_category_count(const AnalysisData& data);

// Clears the screen and draws page 1 (figures and categories) or page 2
// (ratios and results) in the current colours.
void draw_report_page(Console& console, int page, PageForm form, const AnalysisData& data,
                      const ReportTitles& titles);

// The same page on `text_page`, as it comes: a text page never scrolls.
void draw_report_page(TextPage& text_page, int page, PageForm form, const AnalysisData& data,
                      const ReportTitles& titles);

// The lines of both pages as one continuous listing on the printer stream.
void print_report_lines(PrinterStream& printer, const AnalysisData& data,
                        const ReportTitles& titles);

}  // namespace merivs
