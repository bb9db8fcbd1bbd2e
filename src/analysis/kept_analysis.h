#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysis_data.h"
#include "analysis/analysis_file.h"
#include "analysis/report_titles.h"
#include "toolkit/input_error.h"

namespace merivs {

class FileStore;

// An analysis kept in a file the user named: read when the program starts,
// written whole after each confirmed entry and each completed set of
// report titles.
struct KeptAnalysis {
    std::string path;
    // The figures as last read or confirmed, as typed (before the
    // calculation's substitutes for zero divisors); none while the file has
    // none yet.
    std::optional<AnalysisData> typed;
    // The titles as last read or written, in UTF-8, as the file has them.
    ReportTitles titles;
};

// The kept titles as the screens show and edit them, in the report's
// character set (a character it lacks as "?").
ReportTitles screen_titles(const ReportTitles& kept);

// An analysis file's text as the screens start from it: read as batch mode
// reads it, and refused (InputError, without the file) where batch mode
// refuses it, the file's calculation overflowing included.
AnalysisFile read_kept_analysis(std::string_view text);

// Whether `name` is a table's (it ends in .csv, any case), which batch
// mode reads and the screens do not.
bool names_a_table(std::string_view name);
// Why a table cannot be opened by the screens.
InputError table_refusal();

// The name an analysis is offered for download under: its company name
// (UTF-8) made safe for any file system, letters and digits of ASCII kept,
// each other run of characters one "-", at most 60 characters, then ".txt";
// "analysis.txt" for a name with nothing left.
std::string analysis_download_name(std::string_view company_name);

// Writes the kept figures and the screens' `titles` to the kept file, whole
// or not at all (FileStore::replace_by_renaming), and keeps those titles. A
// title the screens show as they got it is written as the file had it, so
// its characters beyond the report's character set stay. A failure is thrown
// (Failure) and the record in memory stays as it is. Nothing is written
// while there are no figures to write.
void write_analysis(FileStore& files, KeptAnalysis& kept, const ReportTitles& titles);

}  // namespace merivs
