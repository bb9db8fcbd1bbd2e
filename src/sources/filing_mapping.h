#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace merivs {

// Which span of a report a filed figure is taken from.
enum class FilingPeriod {
    kYearEnd,     // the balance at the report's period end
    kYearBefore,  // the balance a year before it: the report's comparative column
    kYear,        // the flow over the fiscal year that ends at the period end
};

// What a filed figure is counted in.
enum class FilingUnit {
    kMoney,  // the report's currency (USD, or its own)
    kPure,   // a rate, a decimal fraction
};

// The figures read from a filing, each from the first of its tags the
// report gives.
enum class FiledFigure : std::size_t {
    kEquity,
    kAssetsYearBefore,
    kOperatingIncome,
    kIncomeTax,
    kPretaxIncome,
    kDividends,
    kNetIncome,
    kShortTermBorrowings,
    kCurrentLongTermDebt,
    kLongTermDebt,
    kTotalLongTermDebt,
    kCurrentDebt,
    kShortTermRate,
    kLongTermRate,
    kInterestExpense,
};
inline constexpr std::size_t kFiledFigureCount = 15;

// One filed figure: its name in messages and provenance, its tags in the
// standard taxonomy (us-gaap) best first, the span and unit it is taken
// in, and what the analysis makes of it, in words, for --help.
struct FiledFigureRule {
    FiledFigure figure;
    std::string_view name;
    std::span<const std::string_view> tags;
    FilingPeriod period;
    FilingUnit unit;
    std::string_view use;
};

// The mapping from filings to analyses, in the order --help lists it.
std::span<const FiledFigureRule> filed_figure_rules();
const FiledFigureRule& filed_figure_rule(FiledFigure figure);

// The rank of `tag` among the tags of the figure it is filed for (0 the
// best), or nothing for a tag the mapping does not read.
struct TagUse {
    FiledFigure figure;
    std::size_t rank;
};
std::optional<TagUse> tag_use(std::string_view tag);

// A debt category an analysis gets from a filing: the figure it is, and
// the weighted-average rate the filer may state for it.
struct DebtCategoryRule {
    FiledFigure amount;
    std::optional<FiledFigure> own_rate;
    std::string_view label;  // "short-term", as the footnote names it
};
// In the order they are lettered, from A, where reported and not 0.
std::span<const DebtCategoryRule> debt_category_rules();
// Where none of those is reported, the first of these that is, alone.
std::span<const DebtCategoryRule> debt_total_rules();

// The forms analysed by default: annual reports.
inline constexpr auto kAnnualForms =
    std::to_array<std::string_view>({"10-K", "10-K/A", "20-F", "40-F"});

// The mapping as --help and the manual page show it: a line per figure.
std::string filing_mapping_text();

}  // namespace merivs
