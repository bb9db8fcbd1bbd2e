#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "toolkit/figure_format.h"

namespace merivs {

// What a figure of the analysis is: an input held to data entry's range
// rules for amounts or for rates, or a result of the calculation.
enum class FigureRole { kAmount, kRate, kResult };

// What a figure measures: money, a rate (a decimal fraction, 0.12 for 12 per
// cent), or a ratio of two amounts.
enum class FigureUnit { kAmount, kRate, kRatio };

constexpr FigureUnit unit_of(FigureRole role, FigureUnit result_unit) {
    if (role == FigureRole::kAmount) return FigureUnit::kAmount;
    if (role == FigureRole::kRate) return FigureUnit::kRate;
    return result_unit;
}

// The figures of an analysis as batch files and the data outputs name them,
// in the order they are written (and a missing input reported), with their
// label, the words the program shows before them, and what the report shows
// of them. A figure the report shows carries its template and its place
// among the figure lines of its page (inputs on page 1, results on page 2),
// counted from 1; a figure without a template is not in the report. A
// result says what it measures (an input, by its role).
struct ScalarField {
    std::string_view name;
    float AnalysisData::*member;
    std::string_view picture;
    FigureRole role;
    std::string_view label;
    int report_line = 0;
    // An input no company can have below 0, which data entry takes all the
    // same: a what-if figure below it is not feasible.
    bool not_below_zero = false;
    FigureUnit result_unit = FigureUnit::kRatio;

    constexpr bool input() const { return role != FigureRole::kResult; }
    constexpr bool reported() const { return !picture.empty(); }
    constexpr FigureUnit unit() const { return unit_of(role, result_unit); }
};

// A figure per debt category. Its label has the category's letter between
// the words before it and the words after it ("Debt A to Equity Ratio").
struct CategoryField {
    std::string_view name;
    std::vector<float> AnalysisData::*table;
    std::string_view picture;
    FigureRole role;
    std::string_view label;
    std::string_view label_after_letter = {};
    bool not_below_zero = false;  // as ScalarField's
    FigureUnit result_unit = FigureUnit::kRatio;

    constexpr bool input() const { return role != FigureRole::kResult; }
    constexpr bool reported() const { return !picture.empty(); }
    constexpr FigureUnit unit() const { return unit_of(role, result_unit); }
};

inline constexpr auto kScalarFields = std::to_array<ScalarField>({
    {"equity", &AnalysisData::equity, templates::kAmount, FigureRole::kAmount, "Equity", 1, true},
    {"tax_rate", &AnalysisData::tax_rate, templates::kAmount, FigureRole::kRate,
     "Tax Rate (decimal percentage)", 6, true},
    {"dividends", &AnalysisData::dividends, templates::kAmount, FigureRole::kAmount, "Dividends", 2,
     true},
    {"earnings_after_dividends", &AnalysisData::earnings_after_dividends, templates::kAmount,
     FigureRole::kAmount, "Earnings After Dividends", 3},
    {"beginning_assets", &AnalysisData::beginning_assets, templates::kAmount, FigureRole::kAmount,
     "Beginning-of-Period Assets", 4, true},
    {"ebit", &AnalysisData::ebit, templates::kAmount, FigureRole::kAmount,
     "Earnings Before Interest and Taxes", 5},
    {"eoa", &AnalysisData::eoa, templates::kResult, FigureRole::kResult, "EOA (EBIT on Assets)", 2,
     false, FigureUnit::kRate},
    {"total_debt",
     &AnalysisData::total_debt,
     {},
     FigureRole::kResult,
     "Total Debt",
     0,
     false,
     FigureUnit::kAmount},
    {"total_debt_to_equity", &AnalysisData::total_debt_to_equity, templates::kResult,
     FigureRole::kResult, "Total Debt to Equity Ratio", 1},
    {"leverage_sum",
     &AnalysisData::leverage_sum,
     {},
     FigureRole::kResult,
     "Sum of Leverage Terms",
     0,
     false,
     FigureUnit::kRate},
    {"retention_ratio", &AnalysisData::retention_ratio, templates::kResult, FigureRole::kResult,
     "Earnings Retention Ratio", 3},
    {"growth_rate", &AnalysisData::growth_rate, templates::kResult, FigureRole::kResult,
     "Sustainable Growth Rate", 4, false, FigureUnit::kRate},
});

inline constexpr auto kCategoryFields = std::to_array<CategoryField>({
    {"debt", &AnalysisData::debt, templates::kDollarAmount, FigureRole::kAmount, "Debt", {}, true},
    {"interest_rate",
     &AnalysisData::interest_rate,
     templates::kRate,
     FigureRole::kRate,
     "Int Rate",
     {},
     true},
    {"debt_to_equity", &AnalysisData::debt_to_equity, templates::kRatio, FigureRole::kResult,
     "Debt", "to Equity Ratio"},
    {"spread",
     &AnalysisData::spread,
     {},
     FigureRole::kResult,
     "Spread of EOA over Int Rate",
     "",
     false,
     FigureUnit::kRate},
    {"leverage_term",
     &AnalysisData::leverage_term,
     {},
     FigureRole::kResult,
     "Leverage Term",
     "",
     false,
     FigureUnit::kRate},
});

// The two category inputs, by position in kCategoryFields.
inline constexpr const CategoryField& kDebtField = kCategoryFields[0];
inline constexpr const CategoryField& kInterestRateField = kCategoryFields[1];

namespace figure_table {

// The figures of kScalarFields the report shows on one page, each at the
// place its report_line gives; a place missing, taken twice or without a
// template stops the build.
template <bool Inputs>
constexpr auto report_page_figures() {
    constexpr auto on_page = [](const ScalarField& field) {
        return field.reported() && field.input() == Inputs;
    };
    constexpr std::size_t count = [&] {
        std::size_t n = 0;
        for (const ScalarField& field : kScalarFields) n += on_page(field) ? 1 : 0;
        return n;
    }();
    std::array<const ScalarField*, count> lines{};
    for (const ScalarField& field : kScalarFields) {
        if (!on_page(field)) continue;
        const auto place = static_cast<std::size_t>(field.report_line);
        if (place < 1 || place > count || lines[place - 1] != nullptr || field.picture.empty())
            throw "every figure line of a report page needs a template and a place of its own";
        lines[place - 1] = &field;
    }
    return lines;
}

}  // namespace figure_table

// The input figures of the report's page 1 and the results of its page 2,
// in the order of their lines.
inline constexpr auto kReportedInputs = figure_table::report_page_figures<true>();
inline constexpr auto kReportedResults = figure_table::report_page_figures<false>();

// A figure as the report prints it with `picture`, without the blanks that
// pad it to the template's width.
std::string report_text(std::string_view picture, float value);

}  // namespace merivs
