#pragma once

#include <vector>

namespace merivs {

// The analysis in progress: the figures typed in data entry and the results
// the growth calculation derives from them. Category i lives at index i of
// every per-category table (index 0 is never used).
struct AnalysisData {
    static constexpr int kInitialTableBound = 20;

    float category_count = 0.0f;
    float equity = 0.0f;
    float tax_rate = 0.0f;
    float dividends = 0.0f;
    float earnings_after_dividends = 0.0f;
    float beginning_assets = 0.0f;
    float ebit = 0.0f;

    std::vector<float> debt;
    std::vector<float> interest_rate;

    float eoa = 0.0f;
    float total_debt = 0.0f;
    float total_debt_to_equity = 0.0f;
    float leverage_sum = 0.0f;
    float retention_ratio = 0.0f;
    float growth_rate = 0.0f;

    std::vector<float> debt_to_equity;
    std::vector<float> spread;
    std::vector<float> leverage_term;
};

// Every figure 0, tables with indices 0..20.
void init_analysis_data(AnalysisData& data);
// Re-creates the five tables, all zero, with indices 0..category_limit.
void resize_category_tables(AnalysisData& data);
// category_count rounded to a whole number, halves to the even one.
int category_limit(const AnalysisData& data);
// "A" for category 1 up to "J" for category 10.
char category_letter(int category);

}  // namespace merivs
