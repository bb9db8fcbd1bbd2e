#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "toolkit/figure_format.h"

namespace merivs {

// The figures of an analysis as the data outputs name them. A field the
// report shows carries the report's template; the others have none.
struct ScalarField {
    std::string_view name;
    float AnalysisData::*member;
    std::string_view picture;
    bool input;
};

struct CategoryField {
    std::string_view name;
    std::vector<float> AnalysisData::*table;
    std::string_view picture;
};

inline constexpr std::array<ScalarField, 12> kScalarFields{{
    {"equity", &AnalysisData::equity, templates::kAmount, true},
    {"tax_rate", &AnalysisData::tax_rate, templates::kAmount, true},
    {"dividends", &AnalysisData::dividends, templates::kAmount, true},
    {"earnings_after_dividends", &AnalysisData::earnings_after_dividends, templates::kAmount, true},
    {"beginning_assets", &AnalysisData::beginning_assets, templates::kAmount, true},
    {"ebit", &AnalysisData::ebit, templates::kAmount, true},
    {"eoa", &AnalysisData::eoa, templates::kResult, false},
    {"total_debt", &AnalysisData::total_debt, {}, false},
    {"total_debt_to_equity", &AnalysisData::total_debt_to_equity, templates::kResult, false},
    {"leverage_sum", &AnalysisData::leverage_sum, {}, false},
    {"retention_ratio", &AnalysisData::retention_ratio, templates::kResult, false},
    {"growth_rate", &AnalysisData::growth_rate, templates::kResult, false},
}};

inline constexpr std::array<CategoryField, 5> kCategoryFields{{
    {"debt", &AnalysisData::debt, templates::kDollarAmount},
    {"interest_rate", &AnalysisData::interest_rate, templates::kRate},
    {"debt_to_equity", &AnalysisData::debt_to_equity, templates::kRatio},
    {"spread", &AnalysisData::spread, {}},
    {"leverage_term", &AnalysisData::leverage_term, {}},
}};

// A figure as the report prints it with `picture`, without the blanks that
// pad it to the template's width.
std::string report_text(std::string_view picture, float value);

}  // namespace merivs
