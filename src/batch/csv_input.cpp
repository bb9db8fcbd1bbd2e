#include "batch/csv_input.h"

#include <algorithm>
#include <array>
#include <string>

#include "analysis/figure_fields.h"
#include "analysis/figure_limits.h"
#include "batch/csv_columns.h"
#include "batch/csv_records.h"
#include "batch/table_figure.h"

namespace merivs {

namespace {

using Kind = CsvLayout::Kind;
constexpr int kMaxCategories = static_cast<int>(kCountLimit);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<char, 3> kSeparators{',', ';', '\t'};

[[noreturn]] void fail(int line, const std::string& message) {
    throw InputError(line, message);
}

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// A header cell as it is matched: blanks around it dropped, in lower case.
std::string match_key(std::string_view cell) {
    std::string key(trim_blanks(cell));
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// The column a header cell names, if it is one of the CSV output's.
std::optional<CsvLayout::Column> column_named(std::string_view name) {
    using Column = CsvLayout::Column;
    for (std::size_t i = 0; i < kTitleFields.size(); ++i)
        if (name == kTitleFields[i].key) return Column{Kind::kTitle, i, 0};
    for (std::size_t i = 0; i < kScalarFields.size(); ++i) {
        if (name != kScalarFields[i].name) continue;
        if (!kScalarFields[i].input()) return Column{};
        return Column{Kind::kScalar, i, 0};
    }
    if (name == csv_columns::kFile || name == csv_columns::kCategoryCount ||
        name == csv_columns::kError)
        return Column{};
    for (std::string_view other : csv_columns::kExplainedBase)
        if (name == other) return Column{};
    for (std::string_view other : csv_columns::kExplainedTail)
        if (name == other) return Column{};
    // name_x for a category x from a to j.
    if (name.size() < 3 || name[name.size() - 2] != '_') return std::nullopt;
    const int category = name.back() - 'a' + 1;
    if (category < 1 || category > kMaxCategories) return std::nullopt;
    const std::string_view stem = name.substr(0, name.size() - 2);
    for (const CategoryField& field : kCategoryFields) {
        if (stem != field.name) continue;
        if (&field == &kDebtField) return Column{Kind::kDebt, 0, category};
        if (&field == &kInterestRateField) return Column{Kind::kInterestRate, 0, category};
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

// The header's cells split at `separator`, its byte order mark dropped.
std::vector<std::string_view> header_cells(std::string& header, char separator) {
    if (header.starts_with(kByteOrderMark)) header.erase(0, kByteOrderMark.size());
    std::vector<std::string_view> cells;
    std::size_t pos = 0;
    split_record(header, pos, separator, cells, 1);
    return cells;
}

// How many of the header's names are the program's own when it is split
// at `separator`; -1 when it cannot be split so.
int known_names(std::string_view header, char separator) {
    std::string text(header);
    try {
        int known = 0;
        for (std::string_view cell : header_cells(text, separator))
            known += column_named(match_key(cell)).has_value();
        return known;
    } catch (const InputError&) {
        return -1;
    }
}

char detect_separator(std::string_view header) {
    char best = kSeparators[0];
    int most = -1;
    for (const char separator : kSeparators) {
        const int known = known_names(header, separator);
        if (known > most) {
            most = known;
            best = separator;
        }
    }
    return best;
}

}  // namespace

CsvLayout read_csv_header(std::string_view header, std::optional<char> separator) {
    CsvLayout layout;
    layout.separator = separator ? *separator : detect_separator(header);
    std::string text(header);
    const std::vector<std::string_view> cells = header_cells(text, layout.separator);
    // Where each title and input was found, 0 while it is not (1-based).
    std::array<std::size_t, kTitleFields.size()> title_at{};
    std::array<std::size_t, kScalarFields.size()> scalar_at{};
    std::array<std::size_t, kMaxCategories + 1> debt_at{};
    std::array<std::size_t, kMaxCategories + 1> rate_at{};
    std::vector<std::size_t> extra_at;
    if (std::all_of(cells.begin(), cells.end(),
                    [](std::string_view cell) { return trim_blanks(cell).empty(); }))
        fail(1, "the header row is empty");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string_view name = trim_blanks(cells[i]);
        const std::string key = match_key(name);
        std::optional<CsvLayout::Column> column = column_named(key);
        std::size_t* seen = nullptr;
        if (name.empty()) {
            column = CsvLayout::Column{Kind::kUnnamed, 0, 0};
        } else if (!column) {
            const auto repeated =
                std::find(layout.extra_names.begin(), layout.extra_names.end(), name);
            if (repeated != layout.extra_names.end())
                fail(1, "column " + quoted(name) + " is given twice (columns " +
                            std::to_string(extra_at[static_cast<std::size_t>(
                                repeated - layout.extra_names.begin())]) +
                            " and " + std::to_string(i + 1) + ")");
            column = CsvLayout::Column{Kind::kExtra, layout.extra_names.size(), 0};
            layout.extra_names.emplace_back(name);
            extra_at.push_back(i + 1);
        }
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
            case Kind::kPassedOver:
            case Kind::kUnnamed:
            case Kind::kExtra:
                break;
        }
        if (seen && *seen != 0)
            fail(1, "column " + quoted(name) + " is given twice (columns " + std::to_string(*seen) +
                        " and " + std::to_string(i + 1) + ")");
        if (seen) *seen = i + 1;
        layout.columns.push_back(*column);
    }

    // Every missing input at once, beside the names that went unused, so
    // that a misspelt name is plain to see.
    std::string missing;
    const auto add_missing = [&missing](std::string_view name) {
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    for (std::size_t i = 0; i < kScalarFields.size(); ++i)
        if (kScalarFields[i].input() && scalar_at[i] == 0) add_missing(kScalarFields[i].name);
    if (debt_at[1] == 0) add_missing(input_column(kDebtField, 1));
    if (rate_at[1] == 0) add_missing(input_column(kInterestRateField, 1));
    if (!missing.empty()) {
        missing += " missing";
        if (!layout.extra_names.empty()) {
            missing += "; columns not used: ";
            for (std::size_t i = 0; i < layout.extra_names.size(); ++i) {
                if (i > 0) missing += ", ";
                missing += layout.extra_names[i];
            }
        }
        if (!separator && layout.separator != ',')
            missing += " (read with " + std::string(separator_name(layout.separator)) +
                       " as the separator)";
        fail(1, missing);
    }
    for (int c = 1; c <= kMaxCategories; ++c) {
        const auto index = static_cast<std::size_t>(c);
        const std::string& debt = input_column(kDebtField, c);
        const std::string& rate = input_column(kInterestRateField, c);
        if ((debt_at[index] == 0) != (rate_at[index] == 0))
            fail(1, "column " + quoted(debt_at[index] ? debt : rate) + " without " +
                        quoted(debt_at[index] ? rate : debt));
        if (debt_at[index] == 0) continue;
        if (layout.categories != c - 1)
            fail(1,
                 "column " + quoted(debt) + " without " + quoted(input_column(kDebtField, c - 1)));
        layout.categories = c;
    }
    return layout;
}

void clear_csv_row(const CsvLayout& layout, CsvRow& into) {
    into.extra.assign(layout.extra_names.size(), {});
    for (const TitleField& title : kTitleFields) (into.analysis.titles.*title.text).clear();
}

bool blank_row(const std::vector<std::string_view>& cells) {
    // Most rows end this at their first byte.
    for (std::string_view cell : cells)
        for (const char c : cell)
            if (c != ' ' && c != '\t') return false;
    return true;
}

void read_csv_row(const CsvLayout& layout, const std::vector<std::string_view>& cells, int line,
                  CsvRow& into) {
    AnalysisFile& analysis = into.analysis;
    clear_csv_row(layout, into);
    if (cells.size() != layout.columns.size())
        fail(line, std::to_string(cells.size()) + " cells, but the header has " +
                       std::to_string(layout.columns.size()) + " columns");
    // Each input's cell and the column it is in (1-based, for messages).
    // Left unset but where the header has a column (every input, the
    // debts and rates of its categories), since this is done for every row.
    struct Cell {
        std::string_view text;
        int column;
    };
    std::array<Cell, kMaxCategories + 1> debts;
    std::array<Cell, kMaxCategories + 1> rates;
    std::array<Cell, kScalarFields.size()> scalars;
    std::array<Cell, kTitleFields.size()> titles;
    titles.fill({{}, 0});
    std::size_t unnamed_with_data = 0;  // 1-based, 0 while there is none
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CsvLayout::Column& column = layout.columns[i];
        const Cell cell{cells[i], static_cast<int>(i + 1)};
        switch (column.kind) {
            case Kind::kPassedOver:
                break;
            case Kind::kUnnamed:
                if (unnamed_with_data == 0 && !trim_blanks(cells[i]).empty())
                    unnamed_with_data = i + 1;
                break;
            case Kind::kExtra:
                into.extra[column.field] = cells[i];
                break;
            case Kind::kTitle:
                titles[column.field] = cell;
                break;
            case Kind::kScalar:
                scalars[column.field] = cell;
                break;
            case Kind::kDebt:
                debts[static_cast<std::size_t>(column.category)] = {trim_blanks(cells[i]),
                                                                    cell.column};
                break;
            case Kind::kInterestRate:
                rates[static_cast<std::size_t>(column.category)] = {trim_blanks(cells[i]),
                                                                    cell.column};
                break;
        }
    }
    // A cell's error names its column too.
    const auto in_column = [line](int column, auto read) {
        try {
            return read();
        } catch (const InputError& error) {
            throw InputError(line, error.what(), column);
        }
    };
    for (std::size_t i = 0; i < kTitleFields.size(); ++i)
        in_column(titles[i].column, [&] {
            input_title(analysis.titles.*kTitleFields[i].text, kTitleFields[i].key, titles[i].text,
                        line);
            return 0;
        });
    if (unnamed_with_data != 0)
        throw InputError(line,
                         "column " + std::to_string(unnamed_with_data) +
                             " has no name in the header, but this row has " +
                             quoted(trim_blanks(cells[unnamed_with_data - 1])) + " in it",
                         static_cast<int>(unnamed_with_data));
    const auto figure = [&](std::string_view name, FigureRole role, const Cell& cell) {
        return in_column(cell.column, [&] {
            return table_figure(name, role, cell.text, layout.separator, line);
        });
    };
    for (std::size_t i = 0; i < kScalarFields.size(); ++i) {
        const ScalarField& field = kScalarFields[i];
        if (field.input()) analysis.data.*field.member = figure(field.name, field.role, scalars[i]);
    }
    int count = 0;
    for (int c = 1; c <= layout.categories; ++c) {
        const auto index = static_cast<std::size_t>(c);
        const bool has_debt = !debts[index].text.empty();
        if (has_debt != !rates[index].text.empty())
            throw InputError(
                line,
                letter_column(has_debt ? kInterestRateField.name : kDebtField.name, c) +
                    ": no figure, but " +
                    letter_column(has_debt ? kDebtField.name : kInterestRateField.name, c) +
                    " has one",
                has_debt ? rates[index].column : debts[index].column);
        if (!has_debt) continue;
        if (count != c - 1)
            throw InputError(line,
                             letter_column(kDebtField.name, c) + " has a figure but " +
                                 letter_column(kDebtField.name, c - 1) +
                                 " has none; categories run from A without a gap",
                             debts[index].column);
        count = c;
    }
    if (count == 0)
        throw InputError(
            line,
            letter_column(kDebtField.name, 1) + ": no figure; a row has 1 to 10 debt categories",
            debts[1].column);
    analysis.data.set_category_count(static_cast<float>(count));
    for (const Category c : analysis.data.categories()) {
        analysis.data.debt[c.index()] =
            figure(input_column(kDebtField, c.number), kDebtField.role, debts[c.index()]);
        analysis.data.interest_rate[c.index()] = figure(input_column(kInterestRateField, c.number),
                                                        kInterestRateField.role, rates[c.index()]);
    }
}

}  // namespace merivs
