/*
 * Turns the rows of a market table into the list a screen shows, sorted by one column and filtered
 * by one condition. Sorting rewrites the order of all the rows and filtering stores a condition
 * parsed from typed text; both end by rebuilding the list, which also records the place of each
 * row and works out the median growth rate again. Searching and gathering rates read those
 * recorded places, so they reflect the latest rebuild, the first of which the constructor makes.
 */
#include "shell/market_view.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "reports/growth_distribution.h"
#include "shell/market_columns.h"
#include "toolkit/figure_reply.h"

namespace merivs {

namespace {

// Only A to Z change; any other byte passes as it is, so accented letters match only themselves.
char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_folded(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return folded(x) == folded(y); });
}

bool before_folded(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return folded(x) < folded(y); });
}

// Only blanks are cut, not tabs, and the result points into the caller's text. A text of blanks
// alone leaves early, because a substring starting at npos would throw.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A figure as data entry reads it, but an empty reply is none here, not 0.
std::optional<float> figure_of(std::string_view reply) {
    if (trimmed(reply).empty()) return std::nullopt;
    const FigureReply read = parse_figure_reply(reply);
    if (read.outcome != FigureReply::Outcome::kFigure) return std::nullopt;
    return read.value;
}

// The text of a row in a column of names or errors; none where it has none.
std::optional<std::string_view> text_of(const MarketTable& table, std::size_t row,
                                        market::ColumnKind kind) {
    // A failed row has text only in the error column and a computed row only in the name column,
    // so each sorts last and is filtered out in the other's column.
    if (kind == market::ColumnKind::kError) {
        if (table.computed(row)) return std::nullopt;
        return table.error(row);
    }
    if (!table.computed(row)) return std::nullopt;
    return table.name(row);
}

}  // namespace

// Finds a text in others, case-blind.
class FoldedSearch {
  public:
    explicit FoldedSearch(std::string_view part) : part_(part) {
        for (char& c : part_) c = folded(c);
    }
    bool in(std::string_view text) const {
        // An empty part is in every text; this also keeps back() and part_[0] below from an empty
        // string.
        if (part_.empty()) return true;
        // The sizes are unsigned, so without this test the subtraction would wrap round. With 7
        // characters and a part of 3, the starts tried are 0 to 4.
        if (text.size() < part_.size()) return false;
        const std::size_t last = text.size() - part_.size();
        for (std::size_t at = 0; at <= last; ++at) {
            // The last character first: names often begin alike ("Company ...").
            if (folded(text[at + part_.size() - 1]) != part_.back() || folded(text[at]) != part_[0])
                continue;
            std::size_t i = 1;
            while (i < part_.size() && folded(text[at + i]) == part_[i]) ++i;
            if (i == part_.size()) return true;
        }
        return false;
    }

  private:
    std::string part_;  // folded
};

std::optional<MarketCondition> parse_market_condition(std::size_t column, std::string_view typed) {
    MarketCondition condition;
    condition.typed = std::string(trimmed(typed));
    // This views the condition's own copy, so condition.typed must stay unchanged while parsing
    // goes on.
    std::string_view rest = condition.typed;
    if (rest.empty()) return std::nullopt;
    // In a column of texts the whole reply is searched for, so "> 5" there means those very
    // characters.
    if (market::kColumns[column].kind != market::ColumnKind::kFigure) {
        condition.kind = MarketCondition::Kind::kContains;
        condition.text = condition.typed;
        return condition;
    }
    if (rest.front() == '>' || rest.front() == '<') {
        condition.kind =
            rest.front() == '>' ? MarketCondition::Kind::kAbove : MarketCondition::Kind::kBelow;
        const std::optional<float> figure = figure_of(rest.substr(1));
        if (!figure) return std::nullopt;
        condition.low = *figure;
        return condition;
    }
    constexpr std::string_view kBetween = "between";
    // The length test comes first, so that the character after the word exists. It must be a
    // blank: "between5 9" is refused.
    if (rest.size() <= kBetween.size() || !same_folded(rest.substr(0, kBetween.size()), kBetween) ||
        rest[kBetween.size()] != ' ')
        return std::nullopt;
    rest = trimmed(rest.substr(kBetween.size()));
    // Blanks inside a typed figure are ignored, so the two are split at the blank between them.
    const std::size_t gap = rest.find(' ');
    if (gap == std::string_view::npos) return std::nullopt;
    const std::optional<float> low = figure_of(rest.substr(0, gap));
    const std::optional<float> high = figure_of(rest.substr(gap + 1));
    if (!low || !high) return std::nullopt;
    condition.kind = MarketCondition::Kind::kBetween;
    // The figures may come in either order: "between 9 5" gives low 5 and high 9.
    condition.low = std::min(*low, *high);
    condition.high = std::max(*low, *high);
    return condition;
}

// Only a reference to the table is kept, so the table must outlive the view. The row count is
// taken here once, and the later sorts and lists go by it.
MarketView::MarketView(const MarketTable& table) : table_(table), order_(table.size()) {
    std::iota(order_.begin(), order_.end(), std::uint32_t{0});
    list();
}

void MarketView::sort(std::size_t column, bool descending) {
    sorted_column_ = column;
    descending_ = descending;
    const market::Column& shown = market::kColumns[column];
    // Each sort starts from the table's order again, so an earlier sort leaves no trace among
    // equal or lacking rows.
    std::iota(order_.begin(), order_.end(), std::uint32_t{0});
    if (shown.kind == market::ColumnKind::kFigure) {
        std::vector<std::pair<float, std::uint32_t>> keyed;
        keyed.reserve(order_.size());
        std::vector<std::uint32_t> lacking;
        for (const std::uint32_t row : order_) {
            if (const std::optional<float> figure = table_.figure(row, shown.figure))
                keyed.emplace_back(*figure, row);
            else
                lacking.push_back(row);
        }
        // Ties go by the table's order, whichever way the figures go.
        std::sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
            if (a.first != b.first) return descending ? a.first > b.first : a.first < b.first;
            return a.second < b.second;
        });
        // Every row went into one of the two vectors, so together they fill the order exactly:
        // with 5 rows and 3 figures, the lacking rows take places 3 and 4.
        std::transform(keyed.begin(), keyed.end(), order_.begin(),
                       [](const auto& pair) { return pair.second; });
        std::copy(lacking.begin(), lacking.end(),
                  order_.begin() + static_cast<std::ptrdiff_t>(keyed.size()));
    } else {
        const auto lacks = [&](std::uint32_t row) { return !text_of(table_, row, shown.kind); };
        // The partition is stable to keep the lacking rows in the table's order. The rows before
        // the split all have a text, which lets the comparison below dereference it unchecked.
        const auto first_lacking = std::stable_partition(
            order_.begin(), order_.end(), [&](std::uint32_t row) { return !lacks(row); });
        std::stable_sort(order_.begin(), first_lacking, [&](std::uint32_t a, std::uint32_t b) {
            const std::string_view x = *text_of(table_, a, shown.kind);
            const std::string_view y = *text_of(table_, b, shown.kind);
            // Descending swaps the operands instead of negating the result: equal texts must
            // compare false both ways, or the ordering would be invalid and ties would lose the
            // table's order.
            return descending ? before_folded(y, x) : before_folded(x, y);
        });
    }
    list();
}

// The search is dereferenced only for a column of texts; for those it must not be null.
bool MarketView::keeps(std::size_t row, const FoldedSearch* search) const {
    if (!filter_column_) return true;
    const market::Column& column = market::kColumns[*filter_column_];
    if (column.kind != market::ColumnKind::kFigure) {
        const std::optional<std::string_view> text = text_of(table_, row, column.kind);
        return text && search->in(*text);
    }
    const std::optional<float> figure = table_.figure(row, column.figure);
    // A row without the figure meets no condition, not even "<".
    if (!figure) return false;
    switch (condition_.kind) {
        case MarketCondition::Kind::kAbove:
            return *figure > condition_.low;
        case MarketCondition::Kind::kBelow:
            return *figure < condition_.low;
        case MarketCondition::Kind::kBetween:
            return *figure >= condition_.low && *figure <= condition_.high;
        case MarketCondition::Kind::kContains:
            break;
    }
    return false;
}

// The rows are judged in the table's order, where they lie in memory, and
// only then listed in the sorted order.
void MarketView::list() {
    const FoldedSearch search(condition_.text);
    // Zero is at first just a mark for a row kept; the second loop replaces it with the real
    // place. With the order 2, 0, 1 and row 0 filtered out, the list becomes 2, 1, and rows 1 and
    // 2 get places 1 and 0.
    place_.assign(order_.size(), kNotListed);
    for (std::size_t row = 0; row < order_.size(); ++row)
        if (keeps(row, &search)) place_[row] = 0;
    listed_.clear();
    for (const std::uint32_t row : order_) {
        if (place_[row] == kNotListed) continue;
        place_[row] = static_cast<std::uint32_t>(listed_.size());
        listed_.push_back(row);
    }
    row_changed();
}

// The condition must suit the column, as one parsed for that same column does: a text condition on
// a column of figures would keep no row.
void MarketView::filter(std::size_t column, MarketCondition condition) {
    filter_column_ = column;
    condition_ = std::move(condition);
    list();
}

void MarketView::clear_filter() {
    filter_column_.reset();
    condition_ = {};
    list();
}

std::optional<std::size_t> MarketView::place_of(std::size_t row) const {
    if (place_[row] == kNotListed) return std::nullopt;
    return place_[row];
}

// Every name is looked at in the table's order, where they lie in memory;
// the first place after `from` wins, else the first of all.
std::optional<std::size_t> MarketView::find_name(std::string_view text, std::size_t from) const {
    const FoldedSearch search(text);
    std::optional<std::size_t> after;
    std::optional<std::size_t> first;
    for (std::size_t row = 0; row < place_.size(); ++row) {
        const std::size_t place = place_[row];
        // The name is read straight from the table, so failed rows are searched too, unlike in a
        // filter on names.
        if (place == kNotListed || !search.in(table_.name(row))) continue;
        // Places do not follow the table's order, so no match can end the loop early. With matches
        // at places 2, 5 and 8, a search from 5 gives 8 and one from 8 gives 2; a lone match at
        // `from` itself is found again.
        if (place > from && (!after || place < *after)) after = place;
        if (!first || place < *first) first = place;
    }
    return after ? after : first;
}

// Adds to whatever the distribution already holds; a caller wanting these rows alone clears it
// first.
void MarketView::gather_growth(GrowthDistribution& distribution) const {
    for (std::size_t row = 0; row < place_.size(); ++row) {
        if (place_[row] == kNotListed) continue;
        if (const std::optional<float> growth = table_.figure(row, MarketFigure::kGrowthRate))
            distribution.add(*growth);
        else
            distribution.add_failure();
    }
}

// Order and places are left alone. The old median is dropped before the count is tested, so none
// is left over when no listed row has a rate.
void MarketView::row_changed() {
    distribution_.clear();
    gather_growth(distribution_);
    median_.reset();
    if (distribution_.count() != 0) median_ = distribution_.quantile(0.5);
}

}  // namespace merivs
