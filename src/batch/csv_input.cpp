#include "batch/csv_input.h"

#include <array>
#include <optional>
#include <string>

#include "analysis/figure_fields.h"
#include "analysis/figure_limits.h"
#include "batch/csv_columns.h"

namespace merivs {

namespace {

using Kind = CsvLayout::Kind;
constexpr int kMaxCategories = static_cast<int>(kCountLimit);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void fail(int line, const std::string& message) {
    throw InputError(line, message);
}

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// The column a header cell names, if it is one of the CSV output's.
std::optional<CsvLayout::Column> column_named(std::string_view name) {
    using Column = CsvLayout::Column;
    for (std::size_t i = 0; i < kTitleFields.size(); ++i)
        if (name == kTitleFields[i].key) return Column{Kind::kTitle, kTitleFields[i].key, i, 0};
    for (std::size_t i = 0; i < kScalarFields.size(); ++i) {
        if (name != kScalarFields[i].name) continue;
        if (!kScalarFields[i].input()) return Column{};
        return Column{Kind::kScalar, kScalarFields[i].name, i, 0};
    }
    if (name == csv_columns::kFile || name == csv_columns::kCategoryCount) return Column{};
    for (std::string_view other : csv_columns::kExplainedBase)
        if (name == other) return Column{};
    for (std::string_view other : csv_columns::kExplainedTail)
        if (name == other) return Column{};
    // name_X for a category X from A to J.
    if (name.size() < 3 || name[name.size() - 2] != '_') return std::nullopt;
    const int category = name.back() - 'A' + 1;
    if (category < 1 || category > kMaxCategories) return std::nullopt;
    const std::string_view stem = name.substr(0, name.size() - 2);
    for (const CategoryField& field : kCategoryFields) {
        if (stem != field.name) continue;
        if (&field == &kDebtField) return Column{Kind::kDebt, field.name, 0, category};
        if (&field == &kInterestRateField)
            return Column{Kind::kInterestRate, field.name, 0, category};
        return Column{};
    }
    for (std::string_view other : csv_columns::kExplainedCategory)
        if (stem == other) return Column{};
    return std::nullopt;
}

std::string letter_column(std::string_view name, int category) {
    return category_column(name, {category, category_letter(category)});
}

// "debt_A" .. "debt_J" and "interest_rate_A" .. "interest_rate_J", made once.
const std::string& input_column(const CategoryField& field, int category) {
    static const auto names = [] {
        std::array<std::array<std::string, kMaxCategories + 1>, 2> table;
        for (int c = 1; c <= kMaxCategories; ++c) {
            table[0][static_cast<std::size_t>(c)] = letter_column(kDebtField.name, c);
            table[1][static_cast<std::size_t>(c)] = letter_column(kInterestRateField.name, c);
        }
        return table;
    }();
    return names[&field == &kDebtField ? 0 : 1][static_cast<std::size_t>(category)];
}

}  // namespace

CsvLayout read_csv_header(const std::vector<std::string_view>& cells) {
    CsvLayout layout;
    // Where each title and input was found, 0 while it is not (1-based).
    std::array<std::size_t, kTitleFields.size()> title_at{};
    std::array<std::size_t, kScalarFields.size()> scalar_at{};
    std::array<std::size_t, kMaxCategories + 1> debt_at{};
    std::array<std::size_t, kMaxCategories + 1> rate_at{};
    if (cells.empty()) fail(1, "the header row is empty");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string_view name = cells[i];
        if (i == 0 && name.starts_with(kByteOrderMark)) name.remove_prefix(kByteOrderMark.size());
        if (name.empty()) fail(1, "column " + std::to_string(i + 1) + " has no name");
        const std::optional<CsvLayout::Column> column = column_named(name);
        if (!column) fail(1, "unknown column " + quoted(name));
        std::size_t* seen = nullptr;
        switch (column->kind) {
            case Kind::kTitle:
                seen = &title_at[column->field];
                break;
            case Kind::kScalar:
                seen = &scalar_at[column->field];
                break;
            case Kind::kDebt:
                seen = &debt_at[static_cast<std::size_t>(column->category)];
                break;
            case Kind::kInterestRate:
                seen = &rate_at[static_cast<std::size_t>(column->category)];
                break;
            case Kind::kIgnored:
                break;
        }
        if (seen && *seen != 0)
            fail(1, "column " + quoted(name) + " is given twice (columns " + std::to_string(*seen) +
                        " and " + std::to_string(i + 1) + ")");
        if (seen) *seen = i + 1;
        layout.columns.push_back(*column);
    }
    for (std::size_t i = 0; i < kScalarFields.size(); ++i)
        if (kScalarFields[i].input() && scalar_at[i] == 0)
            fail(1, "no column " + quoted(kScalarFields[i].name));
    for (int c = 1; c <= kMaxCategories; ++c) {
        const auto index = static_cast<std::size_t>(c);
        const std::string debt = letter_column(kDebtField.name, c);
        const std::string rate = letter_column(kInterestRateField.name, c);
        if (c == 1 && debt_at[index] == 0) fail(1, "no column " + quoted(debt));
        if ((debt_at[index] == 0) != (rate_at[index] == 0))
            fail(1, "column " + quoted(debt_at[index] ? debt : rate) + " without " +
                        quoted(debt_at[index] ? rate : debt));
        if (debt_at[index] == 0) continue;
        if (layout.categories != c - 1)
            fail(1, "column " + quoted(debt) + " without " +
                        quoted(letter_column(kDebtField.name, c - 1)));
        layout.categories = c;
    }
    return layout;
}

void read_csv_row(const CsvLayout& layout, const std::vector<std::string_view>& cells, int line,
                  AnalysisFile& into) {
    if (cells.size() != layout.columns.size())
        fail(line, std::to_string(cells.size()) + " cells, but the header has " +
                       std::to_string(layout.columns.size()) + " columns");
    std::array<std::string_view, kMaxCategories + 1> debts{};
    std::array<std::string_view, kMaxCategories + 1> rates{};
    for (const TitleField& title : kTitleFields) (into.titles.*title.text).clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CsvLayout::Column& column = layout.columns[i];
        switch (column.kind) {
            case Kind::kIgnored:
                break;
            case Kind::kTitle: {
                const TitleField& title = kTitleFields[column.field];
                input_title(into.titles.*title.text, title.key, cells[i], line);
                break;
            }
            case Kind::kScalar: {
                const ScalarField& field = kScalarFields[column.field];
                into.data.*field.member = input_figure(field.name, field.role, cells[i], "", line);
                break;
            }
            case Kind::kDebt:
                debts[static_cast<std::size_t>(column.category)] = trim_blanks(cells[i]);
                break;
            case Kind::kInterestRate:
                rates[static_cast<std::size_t>(column.category)] = trim_blanks(cells[i]);
                break;
        }
    }
    int count = 0;
    for (int c = 1; c <= layout.categories; ++c) {
        const auto index = static_cast<std::size_t>(c);
        const bool has_debt = !debts[index].empty();
        if (has_debt != !rates[index].empty())
            fail(line, letter_column(has_debt ? kInterestRateField.name : kDebtField.name, c) +
                           ": no figure, but " +
                           letter_column(has_debt ? kDebtField.name : kInterestRateField.name, c) +
                           " has one");
        if (!has_debt) continue;
        if (count != c - 1)
            fail(line, letter_column(kDebtField.name, c) + " has a figure but " +
                           letter_column(kDebtField.name, c - 1) +
                           " has none; categories run from A without a gap");
        count = c;
    }
    if (count == 0)
        fail(line, letter_column(kDebtField.name, 1) +
                       ": no figure; a row has 1 to 10 debt "
                       "categories");
    into.data.set_category_count(static_cast<float>(count));
    for (const Category c : into.data.categories()) {
        into.data.debt[c.index()] = input_figure(input_column(kDebtField, c.number),
                                                 kDebtField.role, debts[c.index()], "", line);
        into.data.interest_rate[c.index()] =
            input_figure(input_column(kInterestRateField, c.number), kInterestRateField.role,
                         rates[c.index()], "", line);
    }
}

}  // namespace merivs
