#include "batch/json_output.h"

#include <optional>

#include "analysis/analysis_data.h"
#include "analysis/figure_fields.h"
#include "analysis/growth_breakdown.h"
#include "batch/batch_item.h"
#include "batch/json_writer.h"
#include "toolkit/cp437.h"

namespace merivs {

namespace {

void figure(JsonWriter& json, std::string_view name, std::string_view picture, float value) {
    json.key(name);
    json.begin_object();
    json.key("value");
    json.number(value);
    if (!picture.empty()) {
        json.key("text");
        json.string(report_text(picture, value));
    }
    json.end_object();
}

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
        json.string(cp437::text_to_utf8(titles.*field.text));
    }
    json.end_object();
}

void scalars(JsonWriter& json, const AnalysisData& data, bool inputs) {
    json.key(inputs ? "inputs" : "results");
    json.begin_object();
    for (const ScalarField& field : kScalarFields)
        if (field.input() == inputs) figure(json, field.name, field.picture, data.*field.member);
    json.end_object();
}

void categories(JsonWriter& json, const AnalysisData& data) {
    json.key("categories");
    json.begin_array();
    for (const Category c : data.categories()) {
        json.begin_object();
        json.key("letter");
        json.string(std::string(1, c.letter));
        for (const CategoryField& field : kCategoryFields)
            figure(json, field.name, field.picture, (data.*field.table)[c.index()]);
        json.end_object();
    }
    json.end_array();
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
    optional_number(json, "textbook_retention", breakdown.textbook_retention);
    optional_number(json, "textbook_growth_rate", breakdown.textbook_growth_rate);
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

void json_object(std::string& out, const BatchItem& item, bool explain, JsonWriter::Layout layout) {
    // Indented, the object stands one level into the output's array.
    JsonWriter json(out, layout == JsonWriter::Layout::kIndented ? 1 : 0, layout);
    json.begin_object();
    json.key("file");
    json.string(item.file);
    titles(json, item.titles);
    json.key("category_count");
    json.integer(category_limit(item.data));
    scalars(json, item.data, true);
    scalars(json, item.data, false);
    categories(json, item.data);
    if (explain) {
        explanation(json, break_down_growth(item.data));
        warnings(json, item.warnings);
    }
    json.end_object();
}

}  // namespace merivs
