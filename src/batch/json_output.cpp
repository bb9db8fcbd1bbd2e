/*
 * Writes one batch item as a JSON object through a single JsonWriter, which the helpers share.
 * Each helper adds its members to whatever object is open at the time, so it has to run between
 * that object's begin and end, and the order of the calls is the order of the keys. The item's
 * outcome decides which members appear, and tables of fields supply most of the names, pictures
 * and values.
 */
#include "batch/json_output.h"

#include <optional>

#include "analysis/analysis_data.h"
#include "analysis/figure_fields.h"
#include "analysis/growth_breakdown.h"
#include "batch/batch_item.h"
#include "batch/csv_columns.h"
#include "batch/filing_provenance.h"
#include "reports/what_if_views.h"
#include "toolkit/json_writer.h"

namespace merivs {

namespace {

void figure(JsonWriter& json, std::string_view name, std::string_view picture, float value) {
    json.key(name);
    json.begin_object();
    json.key("value");
    json.number(value);
    // A field without a picture has "value" alone, so "text" cannot be counted on.
    if (!picture.empty()) {
        json.key("text");
        json.string(report_text(picture, value));
    }
    json.end_object();
}

// Writes the key even when there is no value, as null, so a missing figure can be told from a
// missing member.
void optional_number(JsonWriter& json, std::string_view name, std::optional<float> value) {
    json.key(name);
    if (value) {
        json.number(*value);
    } else {
        json.null();
    }
}

void titles(JsonWriter& json, const ReportTitles& titles) {
    json.key("titles");
    json.begin_object();
    for (const TitleField& field : kTitleFields) {
        json.key(field.key);
        json.string(titles.*field.text);
    }
    json.end_object();
}

// Splits kScalarFields in two by `inputs`, so a field falls under just one of the two keys;
// writing both groups takes two calls.
void scalars(JsonWriter& json, const AnalysisData& data, bool inputs) {
    json.key(inputs ? "inputs" : "results");
    json.begin_object();
    for (const ScalarField& field : kScalarFields)
        if (field.input() == inputs) figure(json, field.name, field.picture, data.*field.member);
    json.end_object();
}

// Unlike the scalars, a category's inputs and results share one object; without `computed` the
// result fields are left out, not written as null.
void categories(JsonWriter& json, const AnalysisData& data, bool computed) {
    json.key("categories");
    json.begin_array();
    for (const Category c : data.categories()) {
        json.begin_object();
        json.key("letter");
        json.string(std::string(1, c.letter));
        for (const CategoryField& field : kCategoryFields)
            if (computed || field.input())
                figure(json, field.name, field.picture, (data.*field.table)[c.index()]);
        json.end_object();
    }
    json.end_array();
}

// Pairs cells with names by position, stopping at the shorter list. A cell with no value is
// skipped: names x, y, z with cells 1, none, 3 give only x and z. If every cell is without a
// value, an empty object still results.
void extra(JsonWriter& json, const BatchItem& item, const std::vector<std::string>& names) {
    if (item.extra.empty()) return;
    json.key("extra");
    json.begin_object();
    for (std::size_t i = 0; i < item.extra.size() && i < names.size(); ++i) {
        if (!item.extra[i]) continue;
        json.key(names[i]);
        json.string(*item.extra[i]);
    }
    json.end_object();
}

// Takes its keys from the CSV columns, so both formats use the same names; the retention must stay
// first there and the growth rate second.
void textbook(JsonWriter& json, const GrowthBreakdown& breakdown) {
    optional_number(json, csv_columns::kTextbook[0], breakdown.textbook_retention);
    optional_number(json, csv_columns::kTextbook[1], breakdown.textbook_growth_rate);
}

void explanation(JsonWriter& json, const GrowthBreakdown& breakdown) {
    json.key("explanation");
    json.begin_object();
    optional_number(json, "base_term", breakdown.base_term);
    optional_number(json, "base_share", breakdown.base_share);
    json.key("category_terms");
    json.begin_array();
    for (const GrowthBreakdown::Category& category : breakdown.categories) {
        json.begin_object();
        json.key("letter");
        json.string(std::string(1, category_letter(category.category)));
        optional_number(json, "term", category.term);
        optional_number(json, "share", category.share);
        json.key("rate_above_eoa");
        json.boolean(category.rate_above_eoa);
        json.end_object();
    }
    json.end_array();
    json.key("break_even_rate");
    json.number(breakdown.break_even_rate);
    textbook(json, breakdown);
    optional_number(json, "growth_ratio", breakdown.growth_ratio);
    json.end_object();
}

void warnings(JsonWriter& json, const std::vector<std::string>& texts) {
    json.key("warnings");
    json.begin_array();
    for (const std::string& text : texts) json.string(text);
    json.end_array();
}

}  // namespace

void json_object(std::string& out, const BatchItem& item,
                 const std::vector<std::string>& extra_columns, bool explain,
                 JsonWriter::Layout layout, const WhatIfOptions& what_if) {
    // Indented, the object stands one level into the output's array.
    JsonWriter json(out, layout == JsonWriter::Layout::kIndented ? 1 : 0, layout);
    const bool computed = item.outcome == BatchItem::Outcome::kComputed;
    json.begin_object();
    json.key("file");
    json.string(item.file);
    extra(json, item, extra_columns);
    titles(json, item.titles);
    // A refused item has no figures at all; one neither refused nor computed still shows its
    // inputs, with null results.
    if (item.outcome != BatchItem::Outcome::kRefused) {
        json.key("category_count");
        json.integer(category_limit(item.data));
        scalars(json, item.data, true);
        if (computed) {
            scalars(json, item.data, false);
        } else {
            json.key("results");
            json.null();
        }
        categories(json, item.data, computed);
        // An analysis of a filing has them whether it is explained or not.
        if (!explain && computed && item.filing != nullptr)
            textbook(json, break_down_growth(item.data));
        // Excludes the case above, so the textbook figures appear once: here inside "explanation",
        // there at the top level.
        if (explain && computed) explanation(json, break_down_growth(item.data));
        if (explain) warnings(json, item.warnings);
        if (computed) what_if_json(json, item.data, what_if);
    }
    // Stands outside the test for refusal, so a refused item keeps its provenance if its filing
    // has no error.
    if (item.filing != nullptr && item.filing->error.empty()) json_provenance(json, *item.filing);
    // "error" is present exactly when the item was not computed, even if its text is empty.
    if (!computed) {
        json.key("error");
        json.string(item.error);
    }
    json.end_object();
}

}  // namespace merivs
