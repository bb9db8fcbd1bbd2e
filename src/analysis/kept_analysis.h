#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysis_data.h"
#include "analysis/analysis_file.h"
#include "analysis/report_titles.h"
#include "toolkit/file_store_port.h"
#include "toolkit/input_error.h"

namespace merivs {

// An analysis kept in a file the user named: read when the program starts,
// saved after each confirmed entry and each completed set of report titles.
struct KeptAnalysis {
    std::string path;
    // The figures as last read or confirmed, as typed (before the
    // calculation's substitutes for zero divisors); none while the file has
    // none yet.
    std::optional<AnalysisData> typed;
    // The titles as last read or confirmed, in UTF-8.
    ReportTitles titles;
    // The file's bytes as last read or written; empty while there is no
    // file yet, or it holds nothing.
    std::string text;
    // The file's version as last read or written: a save finds whether
    // anything else has changed the file since. None: never read, so any
    // file there is written over.
    std::optional<FileVersion> version;
};

// The kept titles as the screens show them, in the report's character set
// (a character it lacks as "?").
ReportTitles screen_titles(const ReportTitles& kept);

// Whether an analysis file's text holds nothing but blanks and line ends:
// such a file starts a new analysis, as a missing one does.
bool holds_no_analysis(std::string_view text);

// An analysis file's text as the screens start from it: read as batch mode
// reads it, and refused (InputError, without the file) where batch mode
// refuses it, the file's calculation overflowing included.
AnalysisFile read_kept_analysis(std::string_view text);

// Whether `name` is a table's (it ends in .csv, any case), which the
// market screen opens, not the main menu.
bool names_a_table(std::string_view name);

// The name an analysis is offered for download under: its company name
// (UTF-8) made safe for any file system, letters and digits of ASCII kept,
// each other run of characters one "-", at most 60 characters, then ".txt";
// "analysis.txt" for a name with nothing left.
std::string analysis_download_name(std::string_view company_name);

// The text that holds the kept figures (there are some) and titles: the
// file's text revised where they changed (revised_analysis_file_text), so
// its comments, order and spellings stay, or a new file's where it holds no
// analysis (analysis_file_text).
std::string kept_analysis_text(const KeptAnalysis& kept);

// Whether the file lacks a change the record holds: figures it does not
// hold yet, or any that differ from it.
bool has_unsaved_change(const KeptAnalysis& kept);

// Writes kept_analysis_text to the kept file, whole or not at all
// (FileStore::replace_by_renaming), and keeps it as the file's text, with
// the file's new version. A file changed since it was last read or written
// is written over only when `if_changed` says so: false when such a file was
// kept, with nothing written. A failure is thrown (Failure) and the record
// in memory stays as it is. Nothing is written while there are no figures
// to write or the file holds them already.
bool write_analysis(FileStore& files, KeptAnalysis& kept,
                    FileStore::IfChanged if_changed = FileStore::IfChanged::kKeep);

// The kept file read again: the record takes its text, figures, titles and
// version (a file that holds no analysis leaves it none). A file that cannot
// be read throws Failure, one that is not a valid analysis InputError; the
// record then stays as it was.
void reload_analysis(FileStore& files, KeptAnalysis& kept);

}  // namespace merivs
