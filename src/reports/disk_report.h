#pragma once

#include <string>

namespace merivs {

class Console;
struct AnalysisData;
struct ReportTitles;
struct UserColors;

// The number of screen rows each page gives the report file: the rows the
// longer page spans with every title line, its category lines counted as
// the category count (13 plus the count), rounded to the nearest whole
// number, halves to the even one.
int report_file_rows(const AnalysisData& data);

// The bytes of the report file: both pages drawn on `console` in its
// current colours, each page's rows copied as CR LF and columns 1..79.
std::string report_file_bytes(Console& console, const AnalysisData& data,
                              const ReportTitles& titles);

// Asks a file name, draws both report pages in 0 on 7 and writes their
// rows into that file: per row CR LF and the characters of columns 1..79.
// A file that cannot be written is reported in a notice panel and keeps
// its old contents.
void report_to_file(Console& console, const AnalysisData& data, const ReportTitles& titles,
                    const UserColors& colors);

}  // namespace merivs
