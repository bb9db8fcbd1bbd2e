/*
 * Renders where a filing's figures came from in two forms: a nested "sources" object for the JSON
 * output and an indented text block for the listing. Both walk the filing's sources in their
 * stored order and treat an empty date as the sign that a figure has no date, quarters or unit to
 * show. The text form also heads its block with the filing's identity, looked up by column name.
 */
#include "batch/filing_provenance.h"

#include <string_view>

namespace merivs {

namespace {

// The listing's text starts at print column 12.
constexpr std::string_view kIndent = "           ";

// With date 2023-12-31, 4 quarters and unit USD this gives "2023-12-31, 4 quarters, USD"; with 0
// quarters the middle part is "instant". Without a date it is empty, and the caller then leaves
// the line out.
std::string span_text(const FigureSource& source) {
    if (source.date.empty()) return {};
    std::string text = source.date;
    text +=
        source.quarters == 0 ? ", instant" : ", " + std::to_string(source.quarters) + " quarters";
    text += ", ";
    text += source.unit;
    return text;
}

// A cell of the identity, by its column's name.
std::string_view identity(const FilingAnalysis& filing, std::string_view column) {
    // Names and cells are matched by position, so the column list must be the one for this
    // filing's accession column. A column that is absent, or has no cell, gives an empty view.
    const auto columns = filing_columns(filing.accession_column);
    for (std::size_t i = 0; i < columns.size() && i < filing.cells.size(); ++i)
        if (columns[i] == column) return filing.cells[i];
    return {};
}

}  // namespace

void json_provenance(JsonWriter& json, const FilingAnalysis& filing) {
    json.key("sources");
    json.begin_object();
    json.key("unit");
    json.string(filing.unit);
    for (const FigureSource& source : filing.sources) {
        json.key(source.input);
        json.begin_object();
        json.key("tag");
        json.string_or_null(source.tags.empty() ? std::nullopt
                                                : std::optional<std::string_view>(source.tags));
        // Undated sources keep the date, qtrs and unit keys with null values; only "note" is left
        // out when empty.
        const bool dated = !source.date.empty();
        json.key("date");
        json.string_or_null(dated ? std::optional<std::string_view>(source.date) : std::nullopt);
        json.key("qtrs");
        if (dated) {
            json.integer(source.quarters);
        } else {
            json.null();
        }
        json.key("unit");
        json.string_or_null(dated ? std::optional<std::string_view>(source.unit) : std::nullopt);
        json.key("submission");
        json.string(source.submission);
        if (!source.note.empty()) {
            json.key("note");
            json.string(source.note);
        }
        json.end_object();
    }
    json.end_object();
}

std::string provenance_text(const FilingAnalysis& filing) {
    std::string text;
    // An empty line gets no indent, so blank lines carry no trailing blanks.
    const auto line = [&text](std::string_view words) {
        if (!words.empty()) {
            text += kIndent;
            text += words;
        }
        text += '\n';
    };
    line({});
    line("WHERE THE FIGURES CAME FROM");
    // Company facts name no industry.
    const std::string_view sic = identity(filing, "sic");
    line(std::string(identity(filing, "form")) + " " + filing.accession + ", CIK " +
         std::string(identity(filing, "cik")) + (sic.empty() ? "" : ", SIC " + std::string(sic)));
    line("Fiscal year " + std::string(identity(filing, "fy")) + ", period " +
         std::string(identity(filing, "period")) + ", amounts in " + filing.unit);
    line({});
    for (const FigureSource& source : filing.sources) {
        std::string first = source.input + ": ";
        // Without tags the note takes their place, as in "ebit: N"; with both it follows in
        // brackets, "ebit: T (N)".
        first += source.tags.empty() ? source.note : source.tags;
        if (!source.tags.empty() && !source.note.empty()) first += " (" + source.note + ")";
        line(first);
        const std::string span = span_text(source);
        if (!span.empty()) line("  " + span);
    }
    return text;
}

}  // namespace merivs
