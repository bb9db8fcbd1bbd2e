#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/growth_distribution.h"
#include "shell/market_table.h"

namespace merivs {

class FoldedSearch;

// A condition the rows are filtered by, on one column.
struct MarketCondition {
    enum class Kind {
        kAbove,     // > low
        kBelow,     // < low
        kBetween,   // low .. high, both included
        kContains,  // a name or an error holding `text`, case-blind
    };
    Kind kind = Kind::kAbove;
    float low = 0.0f;
    float high = 0.0f;
    std::string text;
    // As the user typed it, for the title.
    std::string typed;
};

// A condition on `column` as typed: "> FIGURE", "< FIGURE" or
// "between FIGURE FIGURE" for a figure's column (figures as data entry
// reads them), any text for the name and error columns. None when it is
// not one.
std::optional<MarketCondition> parse_market_condition(std::size_t column, std::string_view typed);

// The rows of a market table as the screen lists them: sorted by a column
// and filtered by a condition. Rows with equal figures keep the table's
// order in both directions, and rows lacking the column's value (a failed
// row, or one without a textbook growth rate) come after the others, in
// the table's order.
class MarketView {
  public:
    explicit MarketView(const MarketTable& table);

    // The rows listed, and the table row at each place.
    std::size_t count() const { return listed_.size(); }
    std::size_t row_at(std::size_t place) const { return listed_[place]; }
    // Where a table row is listed; none when the filter leaves it out.
    std::optional<std::size_t> place_of(std::size_t row) const;

    void sort(std::size_t column, bool descending);
    // The column sorted by and the direction; none while in the table's order.
    std::optional<std::size_t> sorted_column() const { return sorted_column_; }
    bool descending() const { return descending_; }

    void filter(std::size_t column, MarketCondition condition);
    void clear_filter();
    std::optional<std::size_t> filter_column() const { return filter_column_; }
    const MarketCondition& condition() const { return condition_; }

    // The first place after `from`, round the end, whose name holds `text`
    // (case-blind); none when no name listed does.
    std::optional<std::size_t> find_name(std::string_view text, std::size_t from) const;

    // The growth rates of the rows listed, and how many of them have none.
    void gather_growth(GrowthDistribution& distribution) const;
    // The median of those rates; none when no row listed has one.
    std::optional<double> median_growth() const { return median_; }

    // A row's figures changed: the median is worked out again. The row
    // keeps its place until the next sort or filter.
    void row_changed();

  private:
    static constexpr std::uint32_t kNotListed = UINT32_MAX;

    // `search` finds the condition's text, for a column of texts.
    bool keeps(std::size_t row, const FoldedSearch* search) const;
    void list();

    const MarketTable& table_;
    // Every row in the sorted order, and those the filter keeps.
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> listed_;
    // Each row's place among those listed, or kNotListed.
    std::vector<std::uint32_t> place_;
    std::optional<std::size_t> sorted_column_;
    bool descending_ = false;
    std::optional<std::size_t> filter_column_;
    MarketCondition condition_;
    std::optional<double> median_;
    // Kept for the median from filter to filter: its room is large.
    GrowthDistribution distribution_;
};

}  // namespace merivs
