#include "batch/csv_input.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "analysis/figure_fields.h"
#include "analysis/figure_limits.h"
#include "batch/csv_columns.h"
#include "batch/csv_records.h"
#include "batch/table_dialect.h"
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

constexpr int kMaxCategories = static_cast<int>(kCountLimit);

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

// Whether a cell has more than blanks; most say so at their first byte.
bool has_text(std::string_view cell) {
    for (const char c : cell)
        if (c != ' ' && c != '\t') return true;
    return false;
}

[[noreturn]] void fail(int line, const std::string& message) {
    throw InputError(line, message);
}

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// What joins the words of a column's name: "Debt B", "debt-b" and "DEBT_B" are one name.
bool joins_words(char c) {
    return c == ' ' || c == '\t' || c == '_' || c == '-' || c == '.';
}

// A header cell as it is matched: in lower case, without what joins its
// words. Held in place, since every cell of a header is matched; a key
// longer than its room is no known name's, nor close to one.
class MatchKey {
  public:
    static constexpr std::size_t kRoom = 32;
    explicit MatchKey(std::string_view cell) {
        for (const char c : cell) {
            if (joins_words(c)) continue;
            if (size_ == kRoom) {
                too_long_ = true;
                return;
            }
            key_[size_++] = lower(c);
        }
    }
    bool too_long() const { return too_long_; }
    std::string_view view() const { return {key_.data(), size_}; }

  private:
    std::array<char, kRoom> key_{};
    std::size_t size_ = 0;
    bool too_long_ = false;
};

std::string match_key(std::string_view cell) {
    return std::string(MatchKey(cell).view());
}

// Looks a match key up without making a string of it.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
        return std::hash<std::string_view>{}(key);
    }
};

std::string letter_column(std::string_view name, int category) {
    return category_column(name, {category, category_letter(category)});
}

// The characters of a name as a set, for ruling out most names at once.
std::uint64_t character_set(std::string_view text) {
    std::uint64_t set = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        set |= std::uint64_t{1} << (byte >= 'a' && byte <= 'z'   ? byte - 'a'
                                    : byte >= '0' && byte <= '9' ? 26 + byte - '0'
                                                                 : 63);
    }
    return set;
}

// Every column the header may name, by its match key, and the inputs and
// titles by their names as well, for a name that comes close to one.
struct KnownColumns {
    std::unordered_map<std::string, Column, KeyHash, std::equal_to<>> by_key;
    struct Close {
        std::string key;
        // Its own copy: a category's name is made as the table is built.
        std::string name;
        std::uint64_t characters;  // character_set of the key
    };
    std::vector<Close> close_to;
    // "debt_A" .. "debt_J" and "interest_rate_A" .. "interest_rate_J".
    std::array<std::string, kMaxCategories + 1> debts;
    std::array<std::string, kMaxCategories + 1> rates;
};

const KnownColumns& known_columns() {
    static const KnownColumns known = [] {
        KnownColumns table;
        const auto add = [&table](std::string_view name, Column column, bool an_input) {
            std::string key = match_key(name);
            if (an_input) table.close_to.push_back({key, std::string(name), character_set(key)});
            table.by_key.emplace(std::move(key), column);
        };
        for (std::size_t i = 0; i < kTitleFields.size(); ++i)
            add(kTitleFields[i].key, Column{Kind::kTitle, i, 0}, true);
        for (std::size_t i = 0; i < kScalarFields.size(); ++i) {
            const bool input = kScalarFields[i].input();
            add(kScalarFields[i].name, input ? Column{Kind::kScalar, i, 0} : Column{}, input);
        }
        for (std::string_view name :
             {csv_columns::kFile, csv_columns::kCategoryCount, csv_columns::kError})
            add(name, Column{}, false);
        for (std::string_view name : csv_columns::kExplainedBase) add(name, Column{}, false);
        for (std::string_view name : csv_columns::kExplainedTail) add(name, Column{}, false);
        for (int c = 1; c <= kMaxCategories; ++c) {
            const auto index = static_cast<std::size_t>(c);
            table.debts[index] = letter_column(kDebtField.name, c);
            table.rates[index] = letter_column(kInterestRateField.name, c);
            for (const CategoryField& field : kCategoryFields) {
                Column column;
                if (&field == &kDebtField) column = Column{Kind::kDebt, 0, c};
                if (&field == &kInterestRateField) column = Column{Kind::kInterestRate, 0, c};
                add(letter_column(field.name, c), column, column.kind != Kind::kPassedOver);
            }
            for (std::string_view stem : csv_columns::kExplainedCategory)
                add(letter_column(stem, c), Column{}, false);
        }
        return table;
    }();
    return known;
}

const std::string& input_column(const CategoryField& field, int category) {
    const KnownColumns& known = known_columns();
    return (&field == &kDebtField ? known.debts : known.rates)[static_cast<std::size_t>(category)];
}

// The column a header cell names, if it is one of the CSV output's.
std::optional<Column> column_named(std::string_view cell) {
    const KnownColumns& known = known_columns();
    const MatchKey key(cell);
    if (key.too_long()) return std::nullopt;
    const auto found = known.by_key.find(key.view());
    if (found == known.by_key.end()) return std::nullopt;
    return found->second;
}

bool known_name(std::string_view cell) {
    return column_named(cell).has_value();
}

// A debt or interest rate column of a category past the tenth, "debt_K" on:
// a letter after what joins the words of one of those names.
bool beyond_last_category(std::string_view name) {
    if (name.size() < 2 || !joins_words(name[name.size() - 2])) return false;
    const char letter = lower(name.back());
    if (letter <= category_letter(kMaxCategories) + ('a' - 'A') || letter > 'z') return false;
    const std::string stem = match_key(name.substr(0, name.size() - 2));
    return stem == match_key(kDebtField.name) || stem == match_key(kInterestRateField.name);
}

// Whether `a` becomes `b` by at most two letters added, dropped or
// changed; `in_a` and `in_b` are their character sets.
bool within_two_edits(std::string_view a, std::uint64_t in_a, std::string_view b,
                      std::uint64_t in_b) {
    constexpr std::size_t kMost = 2;
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > kMost) return false;
    // Each edit brings at most one character that the other lacks.
    if (std::popcount(in_a & ~in_b) > static_cast<int>(kMost) ||
        std::popcount(in_b & ~in_a) > static_cast<int>(kMost))
        return false;
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        std::size_t least = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
            least = std::min(least, row[j]);
        }
        if (least > kMost) return false;
    }
    return row[b.size()] <= kMost;
}

// The input or title a name not known comes within two letters of, among
// those the header has not named.
std::optional<std::string_view> close_name(std::string_view name,
                                           const std::unordered_set<std::string>& named) {
    const MatchKey key(name);
    if (key.too_long()) return std::nullopt;
    const std::uint64_t characters = character_set(key.view());
    for (const KnownColumns::Close& known : known_columns().close_to)
        if (within_two_edits(key.view(), characters, known.key, known.characters) &&
            !named.contains(known.key))
            return known.name;
    return std::nullopt;
}

// Where the header has each title and input, 0 while it has not (1-based).
struct ColumnsFound {
    std::array<std::size_t, kTitleFields.size()> titles{};
    std::array<std::size_t, kScalarFields.size()> scalars{};
    std::array<std::size_t, kMaxCategories + 1> debts{};
    std::array<std::size_t, kMaxCategories + 1> rates{};

    // Where `column` is to be noted; null for one that is not an input or title.
    std::size_t* at(const Column& column) {
        switch (column.kind) {
            case Kind::kTitle:
                return &titles[column.field];
            case Kind::kScalar:
                return &scalars[column.field];
            case Kind::kDebt:
                return &debts[static_cast<std::size_t>(column.category)];
            case Kind::kInterestRate:
                return &rates[static_cast<std::size_t>(column.category)];
            case Kind::kPassedOver:
            case Kind::kUnnamed:
            case Kind::kExtra:
                break;
        }
        return nullptr;
    }
};

// Every missing input at once, beside the names that went unused, so that
// a misspelt name is plain to see.
void require_inputs(const ColumnsFound& found, const CsvLayout& layout, bool separator_given) {
    std::string missing;
    const auto add_missing = [&missing](std::string_view name) {
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    for (std::size_t i = 0; i < kScalarFields.size(); ++i)
        if (kScalarFields[i].input() && found.scalars[i] == 0) add_missing(kScalarFields[i].name);
    if (found.debts[1] == 0) add_missing(input_column(kDebtField, 1));
    if (found.rates[1] == 0) add_missing(input_column(kInterestRateField, 1));
    if (missing.empty()) return;
    missing += " missing";
    if (!layout.extra_names.empty()) {
        missing += "; columns not used: ";
        for (std::size_t i = 0; i < layout.extra_names.size(); ++i) {
            if (i > 0) missing += ", ";
            missing += layout.extra_names[i];
        }
    }
    if (!separator_given && layout.dialect.separator != ',')
        missing += " (read with " + std::string(separator_name(layout.dialect.separator)) +
                   " as the separator)";
    fail(1, missing);
}

// The categories the header has both columns of, from A without a gap.
int header_categories(const ColumnsFound& found) {
    int categories = 0;
    for (int c = 1; c <= kMaxCategories; ++c) {
        const auto index = static_cast<std::size_t>(c);
        const std::string& debt = input_column(kDebtField, c);
        const std::string& rate = input_column(kInterestRateField, c);
        if ((found.debts[index] == 0) != (found.rates[index] == 0))
            fail(1, "column " + quoted(found.debts[index] ? debt : rate) + " without " +
                        quoted(found.debts[index] ? rate : debt));
        if (found.debts[index] == 0) continue;
        if (categories != c - 1)
            fail(1,
                 "column " + quoted(debt) + " without " + quoted(input_column(kDebtField, c - 1)));
        categories = c;
    }
    return categories;
}

// The names of a header's own columns, each where it first is: a table
// of slots in one block, as a header may have a million of them.
class NameSet {
  public:
    explicit NameSet(const std::vector<std::string_view>& cells) : cells_(cells) {
        std::size_t size = 16;
        while (size < 2 * cells.size()) size *= 2;
        slots_.assign(size, 0);
    }
    // Adds the name of cell `cell`; the column it is in already (from 1), or 0.
    std::size_t add(std::size_t cell, std::string_view name) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>{}(name)&mask;;
             slot = (slot + 1) & mask) {
            const std::size_t column = slots_[slot];
            if (column == 0) {
                slots_[slot] = static_cast<std::uint32_t>(cell + 1);
                return 0;
            }
            if (trim_blanks(cells_[column - 1]) == name) return column;
        }
    }

  private:
    const std::vector<std::string_view>& cells_;
    std::vector<std::uint32_t> slots_;  // column from 1, 0 for none
};

}  // namespace

CsvLayout read_csv_header(std::string_view header, std::optional<char> separator) {
    CsvLayout layout;
    layout.dialect.separator = separator ? *separator : detect_separator(header, known_name);
    std::string text(header);
    const std::vector<std::string_view> cells = header_cells(text, layout.dialect.separator);
    ColumnsFound found;
    // The table's own columns by name.
    NameSet extra_names(cells);
    // The match keys of the known columns named.
    std::unordered_set<std::string> named;
    if (std::all_of(cells.begin(), cells.end(),
                    [](std::string_view cell) { return trim_blanks(cell).empty(); }))
        fail(1, "the header row is empty");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string_view name = trim_blanks(cells[i]);
        std::optional<Column> column = column_named(name);
        if (name.empty()) {
            column = Column{Kind::kUnnamed, 0, 0};
            layout.unnamed_cells.push_back(i);
        } else if (!column) {
            if (beyond_last_category(name))
                fail(1, "column " + quoted(name) +
                            ": a table has at most ten debt categories, A to J");
            if (const std::size_t repeated = extra_names.add(i, name))
                fail(1, "column " + quoted(name) + " is given twice (columns " +
                            std::to_string(repeated) + " and " + std::to_string(i + 1) + ")");
            try {
                input_own_text(name, name, 1);
            } catch (const InputError& error) {
                throw InputError(1, error.what(), static_cast<int>(i + 1));
            }
            column = Column{Kind::kExtra, layout.extra_names.size(), 0};
            layout.extra_names.emplace_back(name);
            layout.extra_cells.push_back(i);
        } else if (column->kind != Kind::kPassedOver) {
            named.insert(match_key(name));
        }
        std::size_t* const seen = found.at(*column);
        if (seen && *seen != 0)
            fail(1, "column " + quoted(name) + " is given twice (columns " + std::to_string(*seen) +
                        " and " + std::to_string(i + 1) + ")");
        if (seen) *seen = i + 1;
    }
    layout.columns = cells.size();
    require_inputs(found, layout, separator.has_value());
    layout.categories = header_categories(found);
    for (const std::string& name : layout.extra_names)
        if (const auto close = close_name(name, named))
            layout.close_names.emplace_back(name, *close);
    const auto cell = [](std::size_t at) { return at == 0 ? CsvLayout::kNoCell : at - 1; };
    std::transform(found.titles.begin(), found.titles.end(), layout.title_cells.begin(), cell);
    std::transform(found.scalars.begin(), found.scalars.end(), layout.scalar_cells.begin(), cell);
    std::transform(found.debts.begin(), found.debts.end(), layout.debt_cells.begin(), cell);
    std::transform(found.rates.begin(), found.rates.end(), layout.rate_cells.begin(), cell);
    return layout;
}

std::vector<FigureColumn> figure_columns(const CsvLayout& layout) {
    std::vector<FigureColumn> columns;
    for (const std::size_t i : kScalarInputs)
        columns.push_back({layout.scalar_cells[i], kScalarFields[i].role});
    for (int c = 1; c <= layout.categories; ++c) {
        const auto index = static_cast<std::size_t>(c);
        columns.push_back({layout.debt_cells[index], kDebtField.role});
        columns.push_back({layout.rate_cells[index], kInterestRateField.role});
    }
    std::sort(columns.begin(), columns.end(),
              [](const FigureColumn& a, const FigureColumn& b) { return a.cell < b.cell; });
    return columns;
}

std::string close_names_notice(const CsvLayout& layout) {
    const auto& close = layout.close_names;
    if (close.empty()) return {};
    std::string names;
    std::string meant;
    for (std::size_t i = 0; i < close.size(); ++i) {
        const std::string_view joint = i == 0 ? "" : i + 1 == close.size() ? " and " : ", ";
        names += std::string(joint) + quoted(close[i].first);
        meant += std::string(joint) + quoted(close[i].second);
    }
    if (close.size() == 1)
        return "column " + names + " is not one of the analysis's; did you mean " + meant + "?";
    return "columns " + names + " are not the analysis's; did you mean " + meant + "?";
}

// Empties what could be left over from an earlier row when `into` is used again, and gives `extra`
// one entry for each extra column. The figures are not touched.
void clear_csv_row(const CsvLayout& layout, CsvRow& into) {
    into.extra.assign(layout.extra_names.size(), {});
    for (const TitleField& title : kTitleFields) (into.analysis.titles.*title.text).clear();
}

bool blank_cell(std::string_view cell) {
    return !has_text(cell);
}

bool blank_row(const std::vector<std::string_view>& cells) {
    return std::none_of(cells.begin(), cells.end(), has_text);
}

void check_cell_count(const CsvLayout& layout, std::size_t cells, int line) {
    if (cells != layout.columns)
        fail(line, std::to_string(cells) + " cells, but the header has " +
                       std::to_string(layout.columns) + " columns");
}

void read_csv_row(const CsvLayout& layout, const std::vector<std::string_view>& cells, int line,
                  CsvRow& into) {
    AnalysisFile& analysis = into.analysis;
    clear_csv_row(layout, into);
    check_cell_count(layout, cells.size(), line);
    // A cell's error names its column too (counted from 1): `cell` is the
    // one being read when an error comes.
    std::size_t cell = 0;
    const auto in_column = [&](const InputError& error) {
        return InputError(line, error.what(), static_cast<int>(cell + 1));
    };
    try {
        for (std::size_t i = 0; i < layout.extra_cells.size(); ++i) {
            cell = layout.extra_cells[i];
            input_own_text(layout.extra_names[i], cells[cell], line);
            into.extra[i] = cells[cell];
        }
    } catch (const InputError& error) {
        throw in_column(error);
    }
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
        for (const std::size_t i : kScalarInputs) {
            const ScalarField& field = kScalarFields[i];
            cell = layout.scalar_cells[i];
            analysis.data.*field.member =
                table_figure(field.name, field.role, cells[cell], layout.dialect, line);
        }
    } catch (const InputError& error) {
        throw in_column(error);
    }
    int count = 0;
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
    analysis.data.set_category_count(static_cast<float>(count));
    const KnownColumns& names = known_columns();
    try {
        for (const Category c : analysis.data.categories()) {
            cell = layout.debt_cells[c.index()];
            analysis.data.debt[c.index()] = table_figure(names.debts[c.index()], kDebtField.role,
                                                         cells[cell], layout.dialect, line);
            cell = layout.rate_cells[c.index()];
            analysis.data.interest_rate[c.index()] = table_figure(
                names.rates[c.index()], kInterestRateField.role, cells[cell], layout.dialect, line);
        }
    } catch (const InputError& error) {
        throw in_column(error);
    }
}

}  // namespace merivs
