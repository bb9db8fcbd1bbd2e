#include "batch/csv_output.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "analysis/analysis_data.h"
#include "analysis/figure_fields.h"
#include "analysis/growth_breakdown.h"
#include "batch/batch_item.h"
#include "batch/csv_columns.h"
#include "toolkit/cp437.h"
#include "toolkit/figure_text.h"

namespace merivs {

namespace {

constexpr std::string_view kWarningSeparator = "; ";

// One row appended to the output, its fields quoted where they must be.
class Row {
  public:
    explicit Row(std::string& out) : out_(out) {}

    void field(std::string_view text) {
        separate();
        if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
            out_ += text;
            return;
        }
        out_ += '"';
        for (const char c : text) {
            if (c == '"') out_ += '"';
            out_ += c;
        }
        out_ += '"';
    }
    // Text of the report's 8-bit character set, as UTF-8.
    void cp437_field(std::string_view text) {
        bool plain = true;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            plain = plain && byte >= 0x20 && byte < 0x80 && c != ',' && c != '"';
        }
        if (plain) {
            separate();
            out_ += text;
        } else {
            field(cp437::text_to_utf8(text));
        }
    }
    void number(float value) {
        separate();
        char text[kFigureTextSize];
        out_.append(text, write_figure_text(text, value));
    }
    void number(std::optional<float> value) {
        if (value) {
            number(*value);
        } else {
            empty();
        }
    }
    void integer(int value) {
        separate();
        char text[16];
        out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    }
    void empty() { separate(); }
    void end(bool crlf) { out_ += crlf ? "\r\n" : "\n"; }

  private:
    void separate() {
        if (!first_) out_ += ',';
        first_ = false;
    }

    std::string& out_;
    bool first_ = true;
};

}  // namespace

void csv_header(std::string& out, int categories, bool explain, bool crlf) {
    Row row(out);
    row.field(csv_columns::kFile);
    for (const TitleField& title : kTitleFields) row.field(title.key);
    row.field(csv_columns::kCategoryCount);
    for (const ScalarField& field : kScalarFields) row.field(field.name);
    for (const Category c : categories_up_to(categories))
        for (const CategoryField& field : kCategoryFields)
            row.field(category_column(field.name, c));
    if (explain) {
        for (std::string_view name : csv_columns::kExplainedBase) row.field(name);
        for (const Category c : categories_up_to(categories))
            for (std::string_view name : csv_columns::kExplainedCategory)
                row.field(category_column(name, c));
        for (std::string_view name : csv_columns::kExplainedTail) row.field(name);
    }
    row.end(crlf);
}

void csv_row(std::string& out, const BatchItem& item, int categories, bool explain, bool crlf) {
    const AnalysisData& data = item.data;
    const int count = category_limit(data);
    Row row(out);
    row.field(item.file);
    for (const TitleField& title : kTitleFields) row.cp437_field(item.titles.*title.text);
    row.integer(count);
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
    row.end(crlf);
}

}  // namespace merivs
