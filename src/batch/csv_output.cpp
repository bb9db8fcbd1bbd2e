#include "batch/csv_output.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

#include "analysis/analysis_data.h"
#include "analysis/figure_fields.h"
#include "analysis/growth_breakdown.h"
#include "batch/batch_format.h"
#include "batch/batch_item.h"
#include "batch/csv_columns.h"
#include "reports/what_if_views.h"
#include "toolkit/figure_text.h"

namespace merivs {

namespace {

constexpr std::string_view kWarningSeparator = "; ";

// One row appended to the output, its fields quoted where they must be.
// The row is put together in a block of its own and appended in one piece
// by `end`, which every row calls: appending field by field costs more than
// the figures' text. Every field is followed by a comma, and `end` puts the
// line's end over the last one, so no field asks whether it is the first.
class Row {
  public:
    explicit Row(std::string& out) : out_(out) {}
    // A copy's `at_` would still point into the block of the row it was copied from.
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    // Commas, quotes and line breaks force quoting, and inner quotes are doubled: a"b goes out as
    // "a""b". Empty text needs no quotes and leaves just its comma, the same as `empty`.
    void field(std::string_view text) {
        // A plain loop, quicker than find_first_of on the short fields of every row.
        if (std::none_of(text.begin(), text.end(),
                         [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
            put(text);
        } else {
            put('"');
            for (const char c : text) {
                if (c == '"') put('"');
                put(c);
            }
            put('"');
        }
        put(',');
    }
    void number(float value) {
        // The extra byte is for the comma, which is stored below without a check of its own.
        make_room(kFigureTextSize + 1);
        at_ = write_figure_text(at_, value);
        *at_++ = ',';
    }
    void number(std::optional<float> value) {
        if (value) {
            number(*value);
        } else {
            empty();
        }
    }
    void integer(int value) {
        // Ample for a 32-bit int, whose longest text, -2147483648, has 11 characters, so the error
        // code of to_chars is not looked at.
        constexpr std::size_t kRoom = 16;
        make_room(kRoom + 1);
        at_ = std::to_chars(at_, at_ + kRoom, value).ptr;
        *at_++ = ',';
    }
    void empty() { put(','); }
    // Every row has a field, whose comma is still in the block.
    void end(bool crlf) {
        // The comma is there to step back over because the block is flushed before a write that
        // lacks room, not after one that fills it. An empty last cell still counts: "x,," becomes
        // "x," and the line end.
        --at_;
        put(crlf ? "\r\n" : "\n");
        flush();
    }

  private:
    static constexpr std::size_t kBlock = 1024;

    // Flushing frees at most `kBlock` bytes, so a caller with a larger piece has to handle it
    // itself.
    void make_room(std::size_t size) {
        if (static_cast<std::size_t>(block_ + kBlock - at_) < size) flush();
    }
    void put(char c) {
        make_room(1);
        *at_++ = c;
    }
    void put(std::string_view text) {
        make_room(text.size());
        // Text larger than the block goes straight to the output. The order holds because
        // `make_room` has just flushed what came before: with 2000 bytes to write, the room left
        // is always too small.
        if (text.size() > kBlock) {
            out_ += text;
            return;
        }
        at_ = std::copy(text.begin(), text.end(), at_);
    }
    void flush() {
        out_.append(block_, at_);
        at_ = block_;
    }

    std::string& out_;
    // Left uninitialised, as only the bytes before `at_` are read.
    char block_[kBlock];
    char* at_ = block_;
};

// Whether `text` is a number as a spreadsheet reads one ("-5", "+1.5e3"),
// which it shows as a number, not as a formula.
bool plain_number(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9')))
        return false;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// A text cell from the input or a message, which a spreadsheet would run
// as a formula where it begins with = + - @ (or a tab or CR before one).
// With `guarded`, such a cell gets a leading ', as OWASP's advice on CSV
// injection has it; a number stays a number.
void text_field(Row& row, std::string_view text, bool guarded) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    if (guarded && !text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos &&
        !plain_number(text)) {
        row.field("'" + std::string(text));
    } else {
        row.field(text);
    }
}

void explained(Row& row, const BatchItem& item, int categories, bool computed, bool guarded) {
    if (!computed) {
        const std::size_t columns =
            csv_columns::kExplainedBase.size() + csv_columns::kExplainedTail.size() +
            csv_columns::kExplainedCategory.size() * static_cast<std::size_t>(categories);
        for (std::size_t i = 0; i < columns; ++i) row.empty();
        return;
    }
    const AnalysisData& data = item.data;
    const int count = category_limit(data);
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
    text_field(row, warnings, guarded);
}

void textbook(Row& row, const BatchItem& item, bool computed) {
    if (!computed) {
        for (std::size_t i = 0; i < csv_columns::kTextbook.size(); ++i) row.empty();
        return;
    }
    const GrowthBreakdown breakdown = break_down_growth(item.data);
    row.number(breakdown.textbook_retention);
    row.number(breakdown.textbook_growth_rate);
}

// The what-if views' column names, as the header's fields.
class WhatIfHeader final : public WhatIfCells {
  public:
    explicit WhatIfHeader(Row& row) : row_(row) {}
    void cell(const WhatIfColumn& column, const WhatIfCell&) override { row_.field(column.name()); }

  private:
    Row& row_;
};

// The what-if views' cells of one row.
class WhatIfRow final : public WhatIfCells {
  public:
    explicit WhatIfRow(Row& row) : row_(row) {}
    void cell(const WhatIfColumn&, const WhatIfCell& cell) override {
        std::visit(
            [this](const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
                    row_.empty();
                } else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, float>) {
                    row_.number(value);
                } else {
                    row_.field(value);
                }
            },
            cell);
    }

  private:
    Row& row_;
};

}  // namespace

void csv_header(std::string& out, const BatchWriterSettings& settings) {
    Row row(out);
    row.field(csv_columns::kFile);
    for (const std::string& name : settings.extra_columns) text_field(row, name, settings.csv_safe);
    for (const TitleField& title : kTitleFields) row.field(title.key);
    row.field(csv_columns::kCategoryCount);
    for (const ScalarField& field : kScalarFields) row.field(field.name);
    for (const Category c : categories_up_to(settings.categories))
        for (const CategoryField& field : kCategoryFields)
            row.field(category_column(field.name, c));
    if (settings.textbook && !settings.explain)
        for (std::string_view name : csv_columns::kTextbook) row.field(name);
    if (settings.explain) {
        for (std::string_view name : csv_columns::kExplainedBase) row.field(name);
        for (const Category c : categories_up_to(settings.categories))
            for (std::string_view name : csv_columns::kExplainedCategory)
                row.field(category_column(name, c));
        for (std::string_view name : csv_columns::kExplainedTail) row.field(name);
    }
    WhatIfHeader header(row);
    for (const AskedView& asked : settings.what_if.asked())
        asked.view->csv(header, nullptr, settings.categories, asked.value);
    row.field(csv_columns::kError);
    row.end(settings.crlf);
}

void csv_row(std::string& out, const BatchItem& item, const BatchWriterSettings& settings) {
    const AnalysisData& data = item.data;
    const bool computed = item.outcome == BatchItem::Outcome::kComputed;
    const bool has_inputs = item.outcome != BatchItem::Outcome::kRefused;
    const int count = has_inputs ? category_limit(data) : 0;
    const bool guarded = settings.csv_safe;
    Row row(out);
    text_field(row, item.file, guarded);
    for (std::size_t i = 0; i < settings.extra_columns.size(); ++i) {
        if (i < item.extra.size() && item.extra[i]) {
            text_field(row, *item.extra[i], guarded);
        } else {
            row.empty();
        }
    }
    for (const TitleField& title : kTitleFields) text_field(row, item.titles.*title.text, guarded);
    if (has_inputs) {
        row.integer(count);
    } else {
        row.empty();
    }
    // A figure is written where the item has it: its inputs unless it was
    // refused, its results only when computed.
    const auto figure = [&](FigureRole role, float value) {
        if (role == FigureRole::kResult ? computed : has_inputs) {
            row.number(value);
        } else {
            row.empty();
        }
    };
    for (const ScalarField& field : kScalarFields) figure(field.role, data.*field.member);
    for (const Category c : categories_up_to(settings.categories)) {
        for (const CategoryField& field : kCategoryFields) {
            if (c.number <= count) {
                figure(field.role, (data.*field.table)[c.index()]);
            } else {
                row.empty();
            }
        }
    }
    if (settings.textbook && !settings.explain) textbook(row, item, computed);
    if (settings.explain) explained(row, item, settings.categories, computed, guarded);
    // The inputs beyond the item's categories, up to the run's, are empty,
    // and so is everything of an item that was not computed.
    WhatIfRow cells(row);
    for (const AskedView& asked : settings.what_if.asked())
        asked.view->csv(cells, computed ? &data : nullptr, settings.categories, asked.value);
    text_field(row, item.error, guarded);
    row.end(settings.crlf);
}

}  // namespace merivs
