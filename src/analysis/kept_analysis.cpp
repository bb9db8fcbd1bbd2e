/*
 * Keeps an analysis record and its file in step: reads the file, tells whether the record has
 * moved on from it, and writes it back. An unsaved change is found by building the text the file
 * would have now and comparing it with the bytes last read or written. Saving and reloading touch
 * the record only after the store or the parser has succeeded, so an exception leaves it as it
 * was. Helpers beside them recognise table names and prepare titles and download names.
 */
#include "analysis/kept_analysis.h"

#include "analysis/analysis_file_writer.h"
#include "analysis/growth.h"
#include "toolkit/cp437.h"
#include "toolkit/file_store_port.h"

namespace merivs {

bool holds_no_analysis(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

AnalysisFile read_kept_analysis(std::string_view text) {
    if (text.size() > kAnalysisFileLimit) throw InputError(0, "larger than 1 MiB");
    AnalysisFile file = parse_analysis_file(text);
    // The trial calculation runs on a copy, since it puts substitutes in place of zero divisors;
    // the caller gets the figures as typed.
    AnalysisData computed = file.data;
    if (compute_growth(computed) == GrowthOutcome::kOverflow)
        throw InputError(0,
                         "Overflow: a step of the calculation leaves the single-precision range");
    return file;
}

bool names_a_table(std::string_view name) {
    constexpr std::string_view kTableEnd = ".csv";
    if (name.size() < kTableEnd.size()) return false;
    const std::string_view end = name.substr(name.size() - kTableEnd.size());
    // Setting bit 0x20 turns an ASCII capital into its small letter and leaves "." as it is, so
    // "X.CSV" matches.
    for (std::size_t i = 0; i < end.size(); ++i)
        if ((end[i] | 0x20) != kTableEnd[i]) return false;
    return true;
}

ReportTitles screen_titles(const ReportTitles& kept) {
    ReportTitles shown;
    for (const TitleField& field : kTitleFields)
        shown.*field.text = cp437::text_from_utf8(kept.*field.text);
    return shown;
}

std::string analysis_download_name(std::string_view company_name) {
    constexpr std::size_t kMaxLength = 60;
    std::string name;
    bool gap = false;
    for (const char c : company_name) {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!kept) {
            gap = !name.empty();
            continue;
        }
        // A pending "-" is counted together with the character after it, so the name cannot end in
        // "-" at the limit. "A & B Co." gives "A-B-Co.txt": the last run is never written.
        if (name.size() + (gap ? 2 : 1) > kMaxLength) break;
        if (gap) name += '-';
        name += c;
        gap = false;
    }
    return (name.empty() ? "analysis" : name) + ".txt";
}

std::string kept_analysis_text(const KeptAnalysis& kept) {
    // The figures are dereferenced on both paths, so callers check `typed` first.
    if (holds_no_analysis(kept.text)) return analysis_file_text(*kept.typed, kept.titles);
    FileLayout layout;
    const AnalysisFile file = parse_analysis_file(kept.text, layout);
    return revised_analysis_file_text(kept.text, file, layout, *kept.typed, kept.titles);
}

bool has_unsaved_change(const KeptAnalysis& kept) {
    return kept.typed && kept_analysis_text(kept) != kept.text;
}

bool write_analysis(FileStore& files, KeptAnalysis& kept, FileStore::IfChanged if_changed) {
    if (!kept.typed) return true;
    std::string text = kept_analysis_text(kept);
    if (text == kept.text) return true;
    FileStore::Replacement saved =
        files.replace_by_renaming(kept.path, text, kept.version, if_changed);
    if (!saved.written) return false;
    kept.text = std::move(text);
    kept.version = std::move(saved.version);
    return true;
}

void reload_analysis(FileStore& files, KeptAnalysis& kept) {
    // One byte past the limit, so that a file too large is refused as such.
    VersionedBytes read = files.read_versioned(kept.path, kAnalysisFileLimit + 1);
    // Built apart from `kept` and moved in last, because reading the text may throw.
    KeptAnalysis reloaded{
        kept.path, std::nullopt, {}, std::move(read.bytes), std::move(read.version)};
    if (!holds_no_analysis(reloaded.text)) {
        AnalysisFile file = read_kept_analysis(reloaded.text);
        reloaded.typed = std::move(file.data);
        reloaded.titles = std::move(file.titles);
    }
    kept = std::move(reloaded);
}

}  // namespace merivs
