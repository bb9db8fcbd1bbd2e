/*
 * A table is read in two stages: the header row becomes a CsvLayout, and that layout then tells
 * each later row which cell holds which title, figure or extra text. read_csv_header settles the
 * separator, matches each name without regard to case, and refuses repeated, missing, unpaired or
 * gapped columns, so that read_csv_row can index cells without asking again whether a needed
 * column is there. Rows must therefore be split with layout.separator and read with the layout of
 * their own header. Refusals are thrown as InputError with the line, and those about one cell of a
 * row carry its column too.
 */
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

// What a header cell names.
struct Column {
    enum class Kind {
        kPassedOver,  // one of the CSV output's own columns, not an input
        kUnnamed,     // no name in the header: its cells must all be empty
        kExtra,       // a column of the table's own, carried through as text
        kTitle,
        kScalar,
        kDebt,
        kInterestRate,
    };
    // A plain Column{} relies on this default: it stands for a name that is recognised but whose
    // cells are not read.
    Kind kind = Kind::kPassedOver;
    std::size_t field = 0;  // kTitle: into kTitleFields; kScalar: into kScalarFields
    int category = 0;       // kDebt and kInterestRate: 1 for A
};
using Kind = Column::Kind;

// Arrays indexed by category have one slot more than this, so that A is 1 and slot 0 stands
// unused.
constexpr int kMaxCategories = static_cast<int>(kCountLimit);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The order settles ties in detect_separator: the earlier one wins.
constexpr std::array<char, 3> kSeparators{',', ';', '\t'};

// The scalar fields that are inputs, in their order: each row reads these.
constexpr auto kScalarInputs = [] {
    // An array's size must be a constant, so the inputs are counted first and their indexes filled
    // in afterwards.
    constexpr auto count =
        static_cast<std::size_t>(std::count_if(kScalarFields.begin(), kScalarFields.end(),
                                               [](const ScalarField& f) { return f.input(); }));
    std::array<std::size_t, count> inputs{};
    for (std::size_t i = 0, at = 0; i < kScalarFields.size(); ++i)
        if (kScalarFields[i].input()) inputs[at++] = i;
    return inputs;
}();

[[noreturn]] void fail(int line, const std::string& message) {
    throw InputError(line, message);
}

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// A header cell as it is matched: blanks around it dropped, in lower case.
std::string match_key(std::string_view cell) {
    std::string key(trim_blanks(cell));
    // Only ASCII letters are folded, whatever the locale, so the bytes of other UTF-8 characters
    // pass through unchanged.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// The column a header cell names, if it is one of the CSV output's.
std::optional<Column> column_named(std::string_view name) {
    // The comparisons here are exact, so `name` must already have been through match_key: "DEBT_A"
    // is found only as "debt_a".
    for (std::size_t i = 0; i < kTitleFields.size(); ++i)
        if (name == kTitleFields[i].key) return Column{Kind::kTitle, i, 0};
    for (std::size_t i = 0; i < kScalarFields.size(); ++i) {
        if (name != kScalarFields[i].name) continue;
        // A calculated field is known but not read, which lets a results table serve as input
        // again without its old results being taken for figures.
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
    // "debt_c" gives 3. A suffix past the last category, as in "debt_x" (24), makes the whole name
    // unknown rather than an error.
    const int category = name.back() - 'a' + 1;
    if (category < 1 || category > kMaxCategories) return std::nullopt;
    const std::string_view stem = name.substr(0, name.size() - 2);
    for (const CategoryField& field : kCategoryFields) {
        if (stem != field.name) continue;
        // The fields are told apart by address, so kDebtField and kInterestRateField must refer to
        // the elements of kCategoryFields themselves; a copy would never match and its column
        // would be passed over.
        if (&field == &kDebtField) return Column{Kind::kDebt, 0, category};
        if (&field == &kInterestRateField) return Column{Kind::kInterestRate, 0, category};
        return Column{};
    }
    for (std::string_view other : csv_columns::kExplainedCategory)
        if (stem == other) return Column{};
    // No value differs from Column{}: the caller keeps an unknown name as an extra column, while a
    // passed-over one leaves no trace in the layout.
    return std::nullopt;
}

// Whether a cell has more than blanks; most say so at their first byte.
bool has_text(std::string_view cell) {
    for (const char c : cell)
        if (c != ' ' && c != '\t') return true;
    return false;
}

std::string letter_column(std::string_view name, int category) {
    return category_column(name, {category, category_letter(category)});
}

// "debt_A" .. "debt_J" and "interest_rate_A" .. "interest_rate_J", made once.
struct InputColumns {
    std::array<std::string, kMaxCategories + 1> debts;
    std::array<std::string, kMaxCategories + 1> rates;
};

// The table is built at the first call and lives until the program ends, so references into it
// stay good. Rows can then name their columns without building strings for each cell.
const InputColumns& input_columns() {
    static const InputColumns names = [] {
        InputColumns table;
        for (int c = 1; c <= kMaxCategories; ++c) {
            table.debts[static_cast<std::size_t>(c)] = letter_column(kDebtField.name, c);
            table.rates[static_cast<std::size_t>(c)] = letter_column(kInterestRateField.name, c);
        }
        return table;
    }();
    return names;
}

// Any field other than kDebtField gets the rate's name. `category` runs from 1 to kMaxCategories;
// 0 would give an empty string.
const std::string& input_column(const CategoryField& field, int category) {
    const InputColumns& names = input_columns();
    return (&field == &kDebtField ? names.debts : names.rates)[static_cast<std::size_t>(category)];
}

// The header's cells split at `separator`, its byte order mark dropped.
std::vector<std::string_view> header_cells(std::string& header, char separator) {
    // The mark goes before the split, or it would stick to the first name and keep it from
    // matching. This changes the caller's string, so callers pass a copy of their own and keep it
    // alive while they use the cells.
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
        // A name counts even if its column is passed over, so a results table's own columns help
        // to find its separator. Blank and extra names add nothing.
        for (std::string_view cell : header_cells(text, separator))
            known += column_named(match_key(cell)).has_value();
        return known;
    } catch (const InputError&) {
        return -1;
    }
}

// Tries each separator and keeps the one that yields the most known names. For
// "debt_A;interest_rate_A" a comma leaves one unknown cell and scores 0, while a semicolon scores
// 2 and wins.
char detect_separator(std::string_view header) {
    char best = kSeparators[0];
    int most = -1;
    for (const char separator : kSeparators) {
        const int known = known_names(header, separator);
        // Strictly greater, so a tie keeps the earlier separator. A score of -1 never wins: if no
        // separator can split the header, the comma stays and the caller's own split reports the
        // error.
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
    // Kept in step with layout.extra_names, so that a repeated extra name can be reported with the
    // column where it first stood.
    std::vector<std::size_t> extra_at;
    // Without this an empty header would be reported as a long list of missing columns. It also
    // holds when there are no cells at all.
    if (std::all_of(cells.begin(), cells.end(),
                    [](std::string_view cell) { return trim_blanks(cell).empty(); }))
        fail(1, "the header row is empty");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // `name` keeps its case for messages and extra columns, while `key` is for matching. So
        // "Note" and "note" are two extra columns, but "Debt_A" and "debt_a" are the same column
        // given twice.
        const std::string_view name = trim_blanks(cells[i]);
        const std::string key = match_key(name);
        std::optional<Column> column = column_named(key);
        std::size_t* seen = nullptr;
        // Blank names are taken out first; otherwise they would count as extra columns and a
        // second one would be refused as a repeat.
        if (name.empty()) {
            column = Column{Kind::kUnnamed, 0, 0};
            layout.unnamed_cells.push_back(i);
        } else if (!column) {
            const auto repeated =
                std::find(layout.extra_names.begin(), layout.extra_names.end(), name);
            if (repeated != layout.extra_names.end())
                fail(1, "column " + quoted(name) + " is given twice (columns " +
                            std::to_string(extra_at[static_cast<std::size_t>(
                                repeated - layout.extra_names.begin())]) +
                            " and " + std::to_string(i + 1) + ")");
            column = Column{Kind::kExtra, layout.extra_names.size(), 0};
            layout.extra_names.emplace_back(name);
            extra_at.push_back(i + 1);
            layout.extra_cells.push_back(i);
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
            // These leave `seen` null, so a passed-over column may appear more than once without
            // being refused.
            case Kind::kPassedOver:
            case Kind::kUnnamed:
            case Kind::kExtra:
                break;
        }
        if (seen && *seen != 0)
            fail(1, "column " + quoted(name) + " is given twice (columns " + std::to_string(*seen) +
                        " and " + std::to_string(i + 1) + ")");
        if (seen) *seen = i + 1;
    }
    layout.columns = cells.size();

    // Every missing input at once, beside the names that went unused, so
    // that a misspelt name is plain to see.
    std::string missing;
    const auto add_missing = [&missing](std::string_view name) {
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    // Titles are not asked for, and of the categories only A is; gaps among the later ones are
    // found further down.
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
        // The separator is mentioned only when it was detected and is not a comma, since a wrong
        // guess could be why the names were not found.
        if (!separator && layout.separator != ',')
            missing += " (read with " + std::string(separator_name(layout.separator)) +
                       " as the separator)";
        fail(1, missing);
    }
    // Debts and rates must come in pairs and run from A without a gap. With A, B and D in the
    // header, layout.categories is 2 when c reaches 4, not 3, so debt_D is refused for want of
    // debt_C. A itself was checked above, so c - 1 is never 0 in that message.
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
    // Turns the 1-based positions into indexes: 3 becomes 2, and 0, not found, becomes kNoCell.
    const auto cell = [](std::size_t at) { return at == 0 ? CsvLayout::kNoCell : at - 1; };
    std::transform(title_at.begin(), title_at.end(), layout.title_cells.begin(), cell);
    std::transform(scalar_at.begin(), scalar_at.end(), layout.scalar_cells.begin(), cell);
    std::transform(debt_at.begin(), debt_at.end(), layout.debt_cells.begin(), cell);
    std::transform(rate_at.begin(), rate_at.end(), layout.rate_cells.begin(), cell);
    return layout;
}

// Empties what could be left over from an earlier row when `into` is used again, and gives `extra`
// one entry for each extra column. The figures are not touched.
void clear_csv_row(const CsvLayout& layout, CsvRow& into) {
    into.extra.assign(layout.extra_names.size(), {});
    for (const TitleField& title : kTitleFields) (into.analysis.titles.*title.text).clear();
}

bool blank_row(const std::vector<std::string_view>& cells) {
    return std::none_of(cells.begin(), cells.end(), has_text);
}

void read_csv_row(const CsvLayout& layout, const std::vector<std::string_view>& cells, int line,
                  CsvRow& into) {
    AnalysisFile& analysis = into.analysis;
    clear_csv_row(layout, into);
    // Every index in the layout is below layout.columns, so this check is what keeps the cell
    // lookups below within the row.
    if (cells.size() != layout.columns)
        fail(line, std::to_string(cells.size()) + " cells, but the header has " +
                       std::to_string(layout.columns) + " columns");
    // Copied before anything is parsed, so a row refused later on still has its extra texts in
    // `into`.
    for (std::size_t i = 0; i < layout.extra_cells.size(); ++i)
        into.extra[i] = cells[layout.extra_cells[i]];
    // A cell's error names its column too (counted from 1): `cell` is the
    // one being read when an error comes.
    std::size_t cell = 0;
    // Keeps the message and adds the column. `cell` must be set before each read, or the error
    // would point at the cell read before.
    const auto in_column = [&](const InputError& error) {
        return InputError(line, error.what(), static_cast<int>(cell + 1));
    };
    try {
        for (std::size_t i = 0; i < kTitleFields.size(); ++i) {
            // A title the header has no column for stays empty.
            cell = layout.title_cells[i];
            if (cell != CsvLayout::kNoCell)
                input_title(analysis.titles.*kTitleFields[i].text, kTitleFields[i].key, cells[cell],
                            line);
        }
    } catch (const InputError& error) {
        throw in_column(error);
    }
    for (const std::size_t unnamed : layout.unnamed_cells)
        if (has_text(cells[unnamed]))
            throw InputError(line,
                             "column " + std::to_string(unnamed + 1) +
                                 " has no name in the header, but this row has " +
                                 quoted(trim_blanks(cells[unnamed])) + " in it",
                             static_cast<int>(unnamed + 1));
    try {
        // No test for kNoCell is needed here: read_csv_header refuses a table that lacks one of
        // these columns.
        for (const std::size_t i : kScalarInputs) {
            const ScalarField& field = kScalarFields[i];
            cell = layout.scalar_cells[i];
            analysis.data.*field.member =
                table_figure(field.name, field.role, cells[cell], layout.separator, line);
        }
    } catch (const InputError& error) {
        throw in_column(error);
    }
    int count = 0;
    // This pass looks only at which cells are filled, so the category count is known before any
    // debt or rate is parsed. With A and B filled, C blank and D filled, count is 2 when c is 4,
    // and the row is refused.
    for (int c = 1; c <= layout.categories; ++c) {
        const auto index = static_cast<std::size_t>(c);
        const std::size_t debt = layout.debt_cells[index];
        const std::size_t rate = layout.rate_cells[index];
        const bool has_debt = has_text(cells[debt]);
        if (has_debt != has_text(cells[rate]))
            throw InputError(
                line,
                letter_column(has_debt ? kInterestRateField.name : kDebtField.name, c) +
                    ": no figure, but " +
                    letter_column(has_debt ? kDebtField.name : kInterestRateField.name, c) +
                    " has one",
                static_cast<int>((has_debt ? rate : debt) + 1));
        // A blank pair is no error in itself: a row may use fewer categories than the header
        // offers, as long as the blank ones come last.
        if (!has_debt) continue;
        if (count != c - 1)
            throw InputError(line,
                             letter_column(kDebtField.name, c) + " has a figure but " +
                                 letter_column(kDebtField.name, c - 1) +
                                 " has none; categories run from A without a gap",
                             static_cast<int>(debt + 1));
        count = c;
    }
    if (count == 0)
        throw InputError(
            line,
            letter_column(kDebtField.name, 1) + ": no figure; a row has 1 to 10 debt categories",
            static_cast<int>(layout.debt_cells[1] + 1));
    // The count is held as a float like the other figures; whole numbers this small convert
    // exactly. It is set before the loop over categories() below.
    analysis.data.set_category_count(static_cast<float>(count));
    const InputColumns& names = input_columns();
    try {
        for (const Category c : analysis.data.categories()) {
            cell = layout.debt_cells[c.index()];
            analysis.data.debt[c.index()] = table_figure(names.debts[c.index()], kDebtField.role,
                                                         cells[cell], layout.separator, line);
            cell = layout.rate_cells[c.index()];
            analysis.data.interest_rate[c.index()] =
                table_figure(names.rates[c.index()], kInterestRateField.role, cells[cell],
                             layout.separator, line);
        }
    } catch (const InputError& error) {
        throw in_column(error);
    }
}

}  // namespace merivs
