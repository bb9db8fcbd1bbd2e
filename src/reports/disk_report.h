#pragma once

#include <span>
#include <string>

namespace merivs {

class Console;
struct AnalysisData;
struct ReportTitles;
struct UserColors;

// The rows each page of the report file has: 13 plus the category count,
// rounded to the nearest whole number, halves to the even one (the rows the
// longer page spans with every title line and none wrapped), or more, as
// many as either page really uses when long titles wrap.
int report_file_rows(const AnalysisData& data, const ReportTitles& titles);

// The bytes of the report file: both pages drawn 79 columns wide, so that
// a title wraps before column 80, each page's rows as CR LF and columns
// 1..79.
std::string report_file_bytes(const AnalysisData& data, const ReportTitles& titles);

// A file of the program's own, which a disk report must not replace: its
// path, and what it is ("the analysis file").
struct OwnFile {
    std::string path;
    std::string what;
    // The program looks the file up by `path`, a name, ignoring case in the
    // working folder first (FileStore::find), so a file of that name there
    // would stand for it.
    bool found_by_name = false;
};

// Asks a file name (typed as UTF-8) and writes the report file's bytes into
// that file, leaving page 2 on the screen in 0 on 7. A file that cannot be
// written is reported in a notice panel and keeps its old contents; so is
// a name that leads to one of `own_files`, which is not written.
void report_to_file(Console& console, const AnalysisData& data, const ReportTitles& titles,
                    const UserColors& colors, std::span<const OwnFile> own_files = {});

}  // namespace merivs
