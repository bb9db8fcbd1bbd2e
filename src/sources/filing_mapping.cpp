/*
 * Holds the table that ties each figure of an analysis to the filing tags it may come from, with
 * the span and unit it is taken in. The table is read in three ways: by figure through its
 * position, by tag through a hash map built on first use, and as a whole to print a description of
 * the mapping. Two smaller tables say which figures make up the debt and which rate belongs to
 * each. The data is constant, so views and references handed out stay valid for the whole run.
 */
#include "sources/filing_mapping.h"

#include <unordered_map>

namespace merivs {

namespace {

// In this list and those below, the position of a tag is its rank. The second equity tag is used
// only when the first has no value in the report's currency.
constexpr auto kEquityTags = std::to_array<std::string_view>(
    {"StockholdersEquity",
     "StockholdersEquityIncludingPortionAttributableToNoncontrollingInterest"});
constexpr auto kAssetsTags = std::to_array<std::string_view>({"Assets"});
constexpr auto kOperatingIncomeTags = std::to_array<std::string_view>({"OperatingIncomeLoss"});
constexpr auto kIncomeTaxTags = std::to_array<std::string_view>({"IncomeTaxExpenseBenefit"});
// Two tags, not three: the last two literals have no comma between them and join into one name.
constexpr auto kPretaxIncomeTags = std::to_array<std::string_view>(
    {"IncomeLossFromContinuingOperationsBeforeIncomeTaxesExtraordinaryItemsNoncontrollingInterest",
     "IncomeLossFromContinuingOperationsBeforeIncomeTaxesMinorityInterestAndIncomeLoss"
     "FromEquityMethodInvestments"});
constexpr auto kDividendsTags = std::to_array<std::string_view>(
    {"PaymentsOfDividends", "PaymentsOfDividendsCommonStock", "DividendsCommonStockCash"});
// ProfitLoss stands in when NetIncomeLoss is not filed in the report's currency.
constexpr auto kNetIncomeTags = std::to_array<std::string_view>({"NetIncomeLoss", "ProfitLoss"});
constexpr auto kShortTermBorrowingsTags =
    std::to_array<std::string_view>({"ShortTermBorrowings", "CommercialPaper"});
constexpr auto kCurrentLongTermDebtTags = std::to_array<std::string_view>({"LongTermDebtCurrent"});
constexpr auto kLongTermDebtTags = std::to_array<std::string_view>({"LongTermDebtNoncurrent"});
constexpr auto kTotalLongTermDebtTags = std::to_array<std::string_view>({"LongTermDebt"});
constexpr auto kCurrentDebtTags = std::to_array<std::string_view>({"DebtCurrent"});
constexpr auto kShortTermRateTags =
    std::to_array<std::string_view>({"ShortTermDebtWeightedAverageInterestRate"});
constexpr auto kLongTermRateTags =
    std::to_array<std::string_view>({"LongTermDebtWeightedAverageInterestRate"});
constexpr auto kInterestExpenseTags = std::to_array<std::string_view>({"InterestExpense"});

// The entries must follow the order of the FiledFigure enumerators. The assertion below checks the
// number of entries and not their order, so a new figure goes at the same place in both. The last
// text of each entry is printed by filing_mapping_text and has no part in the calculation.
constexpr auto kRules = std::to_array<FiledFigureRule>({
    {FiledFigure::kEquity, "equity", kEquityTags, FilingPeriod::kYearEnd, FilingUnit::kMoney,
     "equity"},
    {FiledFigure::kAssetsYearBefore, "beginning_assets", kAssetsTags, FilingPeriod::kYearBefore,
     FilingUnit::kMoney, "beginning_assets"},
    {FiledFigure::kOperatingIncome, "ebit", kOperatingIncomeTags, FilingPeriod::kYear,
     FilingUnit::kMoney, "ebit"},
    {FiledFigure::kIncomeTax, "income_tax", kIncomeTaxTags, FilingPeriod::kYear, FilingUnit::kMoney,
     "tax_rate = income_tax / pretax_income"},
    {FiledFigure::kPretaxIncome, "pretax_income", kPretaxIncomeTags, FilingPeriod::kYear,
     FilingUnit::kMoney, "not positive: no tax rate, and the analysis fails"},
    {FiledFigure::kDividends, "dividends", kDividendsTags, FilingPeriod::kYear, FilingUnit::kMoney,
     "dividends; none reported is 0, a negative payment its size"},
    {FiledFigure::kNetIncome, "net_income", kNetIncomeTags, FilingPeriod::kYear, FilingUnit::kMoney,
     "earnings_after_dividends = net_income - dividends"},
    {FiledFigure::kShortTermBorrowings, "short_term_borrowings", kShortTermBorrowingsTags,
     FilingPeriod::kYearEnd, FilingUnit::kMoney, "a debt category where not 0"},
    {FiledFigure::kCurrentLongTermDebt, "current_long_term_debt", kCurrentLongTermDebtTags,
     FilingPeriod::kYearEnd, FilingUnit::kMoney, "a debt category where not 0"},
    {FiledFigure::kLongTermDebt, "long_term_debt", kLongTermDebtTags, FilingPeriod::kYearEnd,
     FilingUnit::kMoney, "a debt category where not 0"},
    {FiledFigure::kTotalLongTermDebt, "total_long_term_debt", kTotalLongTermDebtTags,
     FilingPeriod::kYearEnd, FilingUnit::kMoney,
     "the one category where none of the three above is reported"},
    {FiledFigure::kCurrentDebt, "current_debt", kCurrentDebtTags, FilingPeriod::kYearEnd,
     FilingUnit::kMoney, "else the one debt category"},
    {FiledFigure::kShortTermRate, "short_term_rate", kShortTermRateTags, FilingPeriod::kYearEnd,
     FilingUnit::kPure, "the rate of short-term borrowings; one only in a note is implied"},
    {FiledFigure::kLongTermRate, "long_term_rate", kLongTermRateTags, FilingPeriod::kYearEnd,
     FilingUnit::kPure, "the rate of long-term debt; one only in a note is implied"},
    {FiledFigure::kInterestExpense, "interest_expense", kInterestExpenseTags, FilingPeriod::kYear,
     FilingUnit::kMoney, "implied rate = interest_expense / total debt, where none is stated"},
});
// A figure's rule is found by its place.
static_assert(kRules.size() == kFiledFigureCount, "a rule for every filed figure");

// The order here decides the letters: with no current long-term debt, short-term becomes A and
// long-term B. A category with no rate figure takes the implied rate. The analysis columns stop at
// debt_C, so a fourth entry would need columns of its own.
constexpr auto kDebtCategories = std::to_array<DebtCategoryRule>({
    {FiledFigure::kShortTermBorrowings, FiledFigure::kShortTermRate, "short-term"},
    {FiledFigure::kCurrentLongTermDebt, std::nullopt, "current long-term"},
    {FiledFigure::kLongTermDebt, FiledFigure::kLongTermRate, "long-term"},
});
// Tried in this order, and the first one filed is used alone, so current debt counts only if no
// total of long-term debt is filed.
constexpr auto kDebtTotals = std::to_array<DebtCategoryRule>({
    {FiledFigure::kTotalLongTermDebt, FiledFigure::kLongTermRate, "long-term"},
    {FiledFigure::kCurrentDebt, std::nullopt, "current"},
});

constexpr std::string_view period_text(FilingPeriod period) {
    switch (period) {
        case FilingPeriod::kYearEnd:
            return "at the period end";
        case FilingPeriod::kYearBefore:
            return "the same month's end a year before: the comparative column";
        case FilingPeriod::kYear:
            return "for the fiscal year";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "";
}

}  // namespace

std::span<const FiledFigureRule> filed_figure_rules() {
    return kRules;
}

const FiledFigureRule& filed_figure_rule(FiledFigure figure) {
    // The enumerator's number is used as the index without a check, which is why the table has to
    // keep the order of the enumeration.
    return kRules[static_cast<std::size_t>(figure)];
}

std::optional<TagUse> tag_use(std::string_view tag) {
    // Asked of every value of a data set, most of them of other tags.
    static const std::unordered_map<std::string_view, TagUse> kUses = [] {
        // The keys are views of string literals, which live as long as the program. emplace keeps
        // the first entry for a key, so a tag listed under two figures would count for the earlier
        // one alone; each tag belongs in one list.
        std::unordered_map<std::string_view, TagUse> uses;
        for (const FiledFigureRule& rule : kRules)
            for (std::size_t rank = 0; rank < rule.tags.size(); ++rank)
                uses.emplace(rule.tags[rank], TagUse{rule.figure, rank});
        return uses;
    }();
    // "CommercialPaper" gives short-term borrowings with rank 1, one behind "ShortTermBorrowings"
    // at rank 0. The match is exact, including upper and lower case.
    const auto found = kUses.find(tag);
    if (found == kUses.end()) return std::nullopt;
    return found->second;
}

std::span<const DebtCategoryRule> debt_category_rules() {
    return kDebtCategories;
}

// Used in place of the categories and not beside them, as a total would count the same debt again.
std::span<const DebtCategoryRule> debt_total_rules() {
    return kDebtTotals;
}

// Each rule prints a heading, its tags in order of rank and its use. Income tax, for one, starts
// with "  income_tax (for the fiscal year):".
std::string filing_mapping_text() {
    std::string text;
    for (const FiledFigureRule& rule : kRules) {
        text += "  ";
        text += rule.name;
        text += " (";
        text += period_text(rule.period);
        if (rule.unit == FilingUnit::kPure) text += ", pure";
        text += "):\n";
        for (std::size_t i = 0; i < rule.tags.size(); ++i) {
            // The word "else" marks a tag that is tried after those above it, so the printed order
            // is the order of preference.
            text += i == 0 ? "      " : "      else ";
            text += rule.tags[i];
            text += '\n';
        }
        text += "      -> ";
        text += rule.use;
        text += '\n';
    }
    return text;
}

}  // namespace merivs
