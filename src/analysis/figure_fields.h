#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "toolkit/figure_format.h"

namespace merivs {

// What a figure of the analysis is: an input held to data entry's range
// rules for amounts or for rates, or a result of the calculation.
enum class FigureRole { kAmount, kRate, kResult };

// The figures of an analysis as batch files and the data outputs name them,
// in the order they are written (and a missing input reported). A field the
// report shows carries the report's template; the others have none.
struct ScalarField {
    std::string_view name;
    float AnalysisData::*member;
    std::string_view picture;
    FigureRole role;

    constexpr bool input() const { return role != FigureRole::kResult; }
};

struct CategoryField {
    std::string_view name;
    std::vector<float> AnalysisData::*table;
    std::string_view picture;
    FigureRole role;

    constexpr bool input() const { return role != FigureRole::kResult; }
};

inline constexpr std::array<ScalarField, 12> kScalarFields{{
    {"equity", &AnalysisData::equity, templates::kAmount, FigureRole::kAmount},
    {"tax_rate", &AnalysisData::tax_rate, templates::kAmount, FigureRole::kRate},
    {"dividends", &AnalysisData::dividends, templates::kAmount, FigureRole::kAmount},
    {"earnings_after_dividends", &AnalysisData::earnings_after_dividends, templates::kAmount,
     FigureRole::kAmount},
    {"beginning_assets", &AnalysisData::beginning_assets, templates::kAmount, FigureRole::kAmount},
    {"ebit", &AnalysisData::ebit, templates::kAmount, FigureRole::kAmount},
    {"eoa", &AnalysisData::eoa, templates::kResult, FigureRole::kResult},
    {"total_debt", &AnalysisData::total_debt, {}, FigureRole::kResult},
    {"total_debt_to_equity", &AnalysisData::total_debt_to_equity, templates::kResult,
     FigureRole::kResult},
    {"leverage_sum", &AnalysisData::leverage_sum, {}, FigureRole::kResult},
    {"retention_ratio", &AnalysisData::retention_ratio, templates::kResult, FigureRole::kResult},
    {"growth_rate", &AnalysisData::growth_rate, templates::kResult, FigureRole::kResult},
}};

inline constexpr std::array<CategoryField, 5> kCategoryFields{{
    {"debt", &AnalysisData::debt, templates::kDollarAmount, FigureRole::kAmount},
    {"interest_rate", &AnalysisData::interest_rate, templates::kRate, FigureRole::kRate},
    {"debt_to_equity", &AnalysisData::debt_to_equity, templates::kRatio, FigureRole::kResult},
    {"spread", &AnalysisData::spread, {}, FigureRole::kResult},
    {"leverage_term", &AnalysisData::leverage_term, {}, FigureRole::kResult},
}};

// The two category inputs, by position in kCategoryFields.
inline constexpr const CategoryField& kDebtField = kCategoryFields[0];
inline constexpr const CategoryField& kInterestRateField = kCategoryFields[1];

// A figure as the report prints it with `picture`, without the blanks that
// pad it to the template's width.
std::string report_text(std::string_view picture, float value);

}  // namespace merivs
