#include "batch/csv_output.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "analysis/analysis_data.h"
#include "analysis/growth_breakdown.h"
#include "batch/batch_item.h"
#include "batch/figure_fields.h"
#include "batch/figure_text.h"
#include "toolkit/cp437.h"

namespace merivs {

namespace {

constexpr std::string_view kWarningSeparator = "; ";

// One row, its fields quoted where they must be.
class Row {
  public:
    void field(std::string_view text) {
        if (!first_) text_ += ',';
        first_ = false;
        if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
            text_ += text;
            return;
        }
        text_ += '"';
        for (const char c : text) {
            if (c == '"') text_ += '"';
            text_ += c;
        }
        text_ += '"';
    }
    void number(float value) { field(figure_text(value)); }
    void number(std::optional<float> value) { field(value ? figure_text(*value) : std::string()); }
    void empty() { field({}); }

    std::string end(bool crlf) { return text_ + (crlf ? "\r\n" : "\n"); }

  private:
    std::string text_;
    bool first_ = true;
};

std::string category_column(std::string_view name, Category c) {
    return std::string(name) + "_" + c.letter;
}

std::string header(int categories, bool explain, bool crlf) {
    Row row;
    row.field("file");
    for (const TitleField& title : kTitleFields) row.field(title.key);
    row.field("category_count");
    for (const ScalarField& field : kScalarFields) row.field(field.name);
    for (const Category c : categories_up_to(categories))
        for (const CategoryField& field : kCategoryFields)
            row.field(category_column(field.name, c));
    if (explain) {
        row.field("base_term");
        row.field("base_share");
        for (const Category c : categories_up_to(categories)) {
            row.field(category_column("term", c));
            row.field(category_column("share", c));
            row.field(category_column("rate_above_eoa", c));
        }
        for (std::string_view name : {"break_even_rate", "textbook_retention",
                                      "textbook_growth_rate", "growth_ratio", "warnings"})
            row.field(name);
    }
    return row.end(crlf);
}

std::string item_row(const BatchItem& item, int categories, bool explain, bool crlf) {
    const AnalysisData& data = item.data;
    const int count = category_limit(data);
    Row row;
    row.field(item.file);
    for (const TitleField& title : kTitleFields)
        row.field(cp437::text_to_utf8(item.titles.*title.text));
    row.field(std::to_string(count));
    for (const ScalarField& field : kScalarFields) row.number(data.*field.member);
    for (const Category c : categories_up_to(categories)) {
        for (const CategoryField& field : kCategoryFields) {
            if (c.number <= count) {
                row.number((data.*field.table)[c.index()]);
            } else {
                row.empty();
            }
        }
    }
    if (explain) {
        const GrowthBreakdown breakdown = break_down_growth(data);
        row.number(breakdown.base_term);
        row.number(breakdown.base_share);
        for (const Category c : categories_up_to(categories)) {
            if (c.number <= count) {
                const GrowthBreakdown::Category& category = breakdown.categories[c.index() - 1];
                row.number(category.term);
                row.number(category.share);
                row.field(category.rate_above_eoa ? "true" : "false");
            } else {
                row.empty();
                row.empty();
                row.empty();
            }
        }
        row.number(breakdown.break_even_rate);
        row.number(breakdown.textbook_retention);
        row.number(breakdown.textbook_growth_rate);
        row.number(breakdown.growth_ratio);
        std::string warnings;
        for (const std::string& warning : item.warnings) {
            if (!warnings.empty()) warnings += kWarningSeparator;
            warnings += warning;
        }
        row.field(warnings);
    }
    return row.end(crlf);
}

}  // namespace

std::string csv_output(const std::vector<BatchItem>& items, bool explain, bool crlf) {
    int categories = 0;
    for (const BatchItem& item : items)
        categories = std::max(categories, category_limit(item.data));
    std::string csv = header(categories, explain, crlf);
    for (const BatchItem& item : items) csv += item_row(item, categories, explain, crlf);
    return csv;
}

}  // namespace merivs
