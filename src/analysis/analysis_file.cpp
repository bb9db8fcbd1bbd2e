/*
 * Turns the text of one analysis into an AnalysisFile, or throws InputError with the line at
 * fault. Both parse_analysis_file overloads go through read_analysis_text, which splits the text
 * into numbered lines and hands them in order to a Reader. The Reader looks each name up in
 * kNames, whose index also picks the slot in given_on_ and in the optional FileLayout. Scalars and
 * titles go straight into the record, while the two lists and the count wait until finish. Only
 * there is the number of categories known, and the tables can be sized and filled.
 */
#include "analysis/analysis_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/figure_limits.h"
#include "toolkit/figure_text.h"
#include "toolkit/utf8.h"

namespace merivs {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr auto kMaxCategories = static_cast<std::size_t>(kCountLimit);

// A name a file may give: a scalar input, a list of one figure per
// category, or a title. Inputs come first, in the order a missing one is
// reported; titles may be left out.
struct Name {
    std::string_view name;
    // One of the three pointers is set in each kNames entry; read_line and finish tell the kinds
    // apart by testing which is not null.
    const ScalarField* scalar = nullptr;
    const CategoryField* list = nullptr;
    const TitleField* title = nullptr;
};

// Every input and title has a name.
constexpr std::size_t kNameCount = [] {
    std::size_t count = kTitleFields.size();
    for (const ScalarField& field : kScalarFields) count += field.input() ? 1 : 0;
    for (const CategoryField& field : kCategoryFields) count += field.input() ? 1 : 0;
    return count;
}();

constexpr auto kNames = [] {
    std::array<Name, kNameCount> names{};
    std::size_t n = 0;
    for (const ScalarField& field : kScalarFields)
        if (field.input()) names[n++] = {field.name, &field, nullptr, nullptr};
    for (const CategoryField& field : kCategoryFields)
        if (field.input()) names[n++] = {field.name, nullptr, &field, nullptr};
    for (const TitleField& field : kTitleFields) names[n++] = {field.key, nullptr, nullptr, &field};
    return names;
}();

[[noreturn]] void fail(int line, const std::string& message) {
    throw InputError(line, message);
}

bool is_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (!utf8::next_code_point(text, pos)) return false;
    return true;
}

std::string plural(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// The figures of a list; `items` gets the text of each, untrimmed.
std::vector<float> figure_list(const CategoryField& field, std::string_view value, int line,
                               std::vector<std::string_view>& items) {
    // An empty item is kept, so "5,,7" gives three items and "5,7," ends with an empty one; each
    // reaches input_figure under its own category. After the last comma, find returns npos and
    // substr cuts the oversized length to the end of the value.
    for (std::size_t start = 0;;) {
        const auto comma = value.find(',', start);
        items.push_back(value.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Checked before the figures are read, so category_letter below gets no number past the limit
    // and the spans in FileLayout have room for each item.
    if (items.size() > kMaxCategories)
        fail(line, std::string(field.name) + " has " + plural(items.size(), "figure") +
                       "; at most 10 debt categories");
    std::vector<float> figures;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int category = static_cast<int>(i) + 1;
        const std::string where = std::string(" (category ") + category_letter(category) + ")";
        figures.push_back(input_figure(field.name, field.role, items[i], where, line));
    }
    return figures;
}

// A line of comma-separated cells, one of them a name a table's header
// uses: a name of this file's or a category column (debt_A, ...).
bool looks_like_table_header(std::string_view line) {
    if (line.find(',') == std::string_view::npos) return false;
    for (std::size_t start = 0; start <= line.size();) {
        const auto comma = std::min(line.find(',', start), line.size());
        std::string_view cell = trim_blanks(line.substr(start, comma - start));
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
            cell = cell.substr(1, cell.size() - 2);
        for (const Name& entry : kNames) {
            // The cell must be the list's name, an underscore and one letter from A to J: "debt_A"
            // is 4 + 2 characters long and matches, "debt_K" does not.
            const bool category_column = entry.list && cell.size() == entry.name.size() + 2 &&
                                         cell.starts_with(entry.name) &&
                                         cell[entry.name.size()] == '_' && cell.back() >= 'A' &&
                                         cell.back() < 'A' + static_cast<int>(kMaxCategories);
            if (cell == entry.name || category_column) return true;
        }
        start = comma + 1;
    }
    return false;
}

// Ties the fixed size of FileLayout to the name table: a new input or title fails to compile until
// the array in the header grows too.
static_assert(FileLayout{}.names.size() == kNames.size() + 1,
              "the layout has a place for each name and the category count");
constexpr std::size_t kCountPlace = kNames.size();

// Call read_line for each line in order, numbered from 1, then finish. The text must outlive the
// reader, which keeps only a view of it.
class Reader {
  public:
    // `text` is the whole text the lines are read from; `layout`, when
    // given, learns where each value stands in it.
    Reader(std::string_view text, FileLayout* layout) : text_(text), layout_(layout) {
        init_analysis_data(file_.data);
    }

    void read_line(std::string_view text, int line);
    AnalysisFile finish();

  private:
    void read_list(const CategoryField& field, std::string_view value, int line, std::size_t place);
    void read_count(std::string_view value, int line);
    // Where `part`, a view into the text, stands in it.
    TextSpan span_of(std::string_view part) const {
        // Pointer subtraction, so `part` must be cut from text_ itself; a view into a copied
        // string would give a meaningless offset.
        const auto begin = static_cast<std::size_t>(part.data() - text_.data());
        return {begin, begin + part.size()};
    }
    void note_given(std::size_t place, std::string_view name, std::string_view value) {
        if (!layout_) return;
        // The callers pass the table's own constant name, not the one read from the line, so the
        // layout holds no view into the text.
        layout_->names[place].name = name;
        layout_->names[place].value = span_of(value);
    }

    std::string_view text_;
    FileLayout* layout_;
    AnalysisFile file_;
    // The line each name was given on, 0 while it is not.
    std::array<int, kNames.size()> given_on_{};
    std::optional<std::vector<float>> debts_;
    std::optional<std::vector<float>> rates_;
    bool read_a_name_ = false;
    // A count with a fraction, as data entry takes it; whole counts are the lists' length.
    std::optional<float> count_;
    // Stays 0 until a count is read, and is used in messages only once count_ is set.
    int count_line_ = 0;
};

void Reader::read_line(std::string_view text, int line) {
    // Comes before the blank and comment tests, so a comment line with bad bytes is refused too.
    if (!is_utf8(text)) fail(line, "not UTF-8 text");
    const std::string_view content = trim_blanks(text);
    if (content.empty() || content.front() == '#') return;
    // Only the first "=" splits the line, so a title may contain more: "a = b = c" gives the name
    // "a" and the value "b = c".
    const auto equals = content.find('=');
    if (equals == std::string_view::npos) {
        // The CSV hint is offered only while no line with "=" has been seen; after that, a stray
        // line with commas gets the plain message.
        if (!read_a_name_ && looks_like_table_header(content))
            fail(line,
                 "expected name = value; this looks like the header of a CSV table, which "
                 "--input csv reads (or a name ending in .csv)");
        fail(line, "expected name = value");
    }
    read_a_name_ = true;
    const std::string_view name = trim_blanks(content.substr(0, equals));
    const std::string_view value = trim_blanks(content.substr(equals + 1));
    if (name.empty()) fail(line, "expected a name before \"=\"");
    // The count is not in kNames, so it is handled before the lookup, and read_count does its own
    // check for a second one.
    if (name == kCategoryCountName) {
        read_count(value, line);
        note_given(kCountPlace, kCategoryCountName, value);
        return;
    }

    std::size_t index = 0;
    while (index < kNames.size() && kNames[index].name != name) ++index;
    if (index == kNames.size()) fail(line, "unknown name \"" + std::string(name) + "\"");
    if (given_on_[index] != 0)
        fail(line, std::string(name) + " is given twice (first on line " +
                       std::to_string(given_on_[index]) + ")");
    given_on_[index] = line;
    const Name& entry = kNames[index];
    note_given(index, entry.name, value);

    if (entry.title) {
        input_title(file_.titles.*entry.title->text, name, value, line);
        return;
    }
    // Placed after the title branch, so an empty title is left to input_title while an empty
    // figure is refused here.
    if (value.empty()) fail(line, std::string(name) + ": no figure");
    if (entry.list) {
        read_list(*entry.list, value, line, index);
        return;
    }
    if (value.find(',') != std::string_view::npos)
        fail(line, std::string(name) + ": \"" + std::string(value) + "\" has a comma; " +
                       std::string(name) + " takes one figure, with no thousands separator");
    file_.data.*entry.scalar->member = input_figure(name, entry.scalar->role, value, "", line);
}

void Reader::read_list(const CategoryField& field, std::string_view value, int line,
                       std::size_t place) {
    // The list is recognised by address, not by name, and whatever is not kInterestRateField is
    // stored as the debts. A third input list would need its own case here.
    const bool rate = &field == &kInterestRateField;
    auto& figures = rate ? rates_ : debts_;
    const auto& other = rate ? debts_ : rates_;
    std::vector<std::string_view> items;
    figures = figure_list(field, value, line, items);
    if (layout_)
        for (std::size_t i = 0; i < items.size(); ++i)
            layout_->names[place].figures[i] = span_of(trim_blanks(items[i]));
    // Runs when the second list arrives, in whichever order they come, so the error names the
    // later line. finish relies on the sizes being equal.
    if (other && other->size() != figures->size())
        fail(line, std::string(field.name) + " has " + plural(figures->size(), "figure") + " but " +
                       std::string(rate ? kDebtField.name : kInterestRateField.name) + " has " +
                       std::to_string(other->size()) + "; give one per debt category");
}

void Reader::read_count(std::string_view value, int line) {
    if (count_)
        fail(line, std::string(kCategoryCountName) + " is given twice (first on line " +
                       std::to_string(count_line_) + ")");
    const float count = input_figure(kCategoryCountName, FigureRole::kResult, value, "", line);
    // Tested before rounding: 0.6 would round to 1 category but is still refused.
    if (count < 1.0f || count_refused(count))
        fail(line, std::string(kCategoryCountName) + ": " + std::string(trim_blanks(value)) +
                       " is not from 1 to 10");
    count_ = count;
    count_line_ = line;
}

AnalysisFile Reader::finish() {
    // Every missing name in one message, in the order the file lists them.
    std::vector<std::string_view> missing;
    // Titles are optional and skipped. Once this passes, debts_ and rates_ both hold a value and
    // can be dereferenced below.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (!kNames[i].title && given_on_[i] == 0) missing.push_back(kNames[i].name);
    if (!missing.empty()) {
        std::string names(missing.front());
        for (std::size_t i = 1; i < missing.size(); ++i)
            names += (i + 1 == missing.size() ? " and " : ", ") + std::string(missing[i]);
        fail(0, names + (missing.size() == 1 ? " is missing" : " are missing"));
    }
    const std::size_t count = debts_->size();
    // Must come before the copy loop, since it re-creates the tables filled with zeros; the
    // scalars already read are kept.
    file_.data.set_category_count(count_ ? *count_ : static_cast<float>(count));
    // The rounded count must equal the list length: 2.5 rounds to 2 and needs two figures, 3.5
    // rounds to 4 and needs four. Without a given count the two agree, so count_ is set whenever
    // this fails.
    if (const int limit = category_limit(file_.data); static_cast<std::size_t>(limit) != count)
        fail(count_line_, std::string(kCategoryCountName) + " " + figure_text(*count_) + " makes " +
                              std::to_string(limit) + " debt categor" + (limit == 1 ? "y" : "ies") +
                              " but " + std::string(kDebtField.name) + " has " +
                              plural(count, "figure"));
    for (const Category c : file_.data.categories()) {
        // Tables start at index 1 and the lists at 0, so the first figure goes to category A at
        // index 1.
        file_.data.debt[c.index()] = (*debts_)[c.index() - 1];
        file_.data.interest_rate[c.index()] = (*rates_)[c.index() - 1];
    }
    return file_;
}

AnalysisFile read_analysis_text(std::string_view text, FileLayout* layout) {
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        const auto line =
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
        fail(static_cast<int>(line), "a NUL byte; an analysis file is text");
    }
    // Built before the byte order mark is dropped, so spans count from the true start of the text.
    // With the mark's three bytes, the 7 in "name = 7" stands at [10, 11) instead of [7, 8).
    Reader reader(text, layout);
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    int line = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view content = text.substr(0, end);
        // A final newline leaves the text empty and adds no extra line, while blank lines in
        // between are still counted.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        reader.read_line(content, ++line);
    }
    return reader.finish();
}

}  // namespace

const GivenName* FileLayout::find(std::string_view name) const {
    // Unused places have an empty name, so looking up an empty name gives null instead of the
    // first free place.
    for (const GivenName& given : names)
        if (!given.name.empty() && given.name == name) return &given;
    return nullptr;
}

AnalysisFile parse_analysis_file(std::string_view text) {
    return read_analysis_text(text, nullptr);
}

AnalysisFile parse_analysis_file(std::string_view text, FileLayout& layout) {
    // Clears what an earlier parse noted, or find could return spans of another text. Values are
    // noted as lines are read, so after a throw the layout may be partly filled.
    layout = {};
    return read_analysis_text(text, &layout);
}

}  // namespace merivs
