/*
 * Splits a computed growth rate into a part earned on assets and a part for each debt category,
 * and sets a textbook retention figure beside it. Figures pass between the steps as optionals: a
 * result outside the float range or a division by 0 becomes none, and quotient hands a missing
 * operand on as none. The record is only read, and must already hold the results of
 * compute_growth.
 */
#include "analysis/growth_breakdown.h"

#include <cmath>
#include <cstddef>

#include "analysis/analysis_data.h"
#include "analysis/growth_product.h"

namespace merivs {

namespace {

// A figure rounded to float, or none where it left the float range.
std::optional<float> finite(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Multiplied as the growth rate itself is.
std::optional<float> product(float a, float b, float c) {
    return finite(extended_product(a, b, c));
}

// numerator / divisor, none for a divisor of 0.
std::optional<float> quotient(std::optional<float> numerator, std::optional<float> divisor) {
    if (!numerator || !divisor || *divisor == 0.0f) return std::nullopt;
    return finite(*numerator / *divisor);
}

}  // namespace

GrowthBreakdown break_down_growth(const AnalysisData& data) {
    const float after_tax = 1.0f - data.tax_rate;
    const float retention = data.retention_ratio;

    GrowthBreakdown breakdown;
    breakdown.base_term = product(retention, after_tax, data.eoa);
    breakdown.base_share = quotient(breakdown.base_term, data.growth_rate);
    for (const Category c : data.categories()) {
        const std::size_t at = c.index();
        GrowthBreakdown::Category category;
        category.category = c.number;
        category.term = product(retention, after_tax, data.leverage_term[at]);
        category.share = quotient(category.term, data.growth_rate);
        // Strictly above: at a rate equal to EOA the spread is 0 and the debt leaves growth alone.
        category.rate_above_eoa = data.interest_rate[at] > data.eoa;
        breakdown.categories.push_back(category);
    }
    breakdown.break_even_rate = data.eoa;

    const float paid_and_kept = data.earnings_after_dividends + data.dividends;
    // Earnings after dividends of 60 and dividends of 40 give 0.6 here, where retention_ratio is
    // 60 / 40 = 1.5.
    breakdown.textbook_retention = quotient(data.earnings_after_dividends, finite(paid_and_kept));
    if (breakdown.textbook_retention) {
        const float eoa_plus_leverage = data.eoa + data.leverage_sum;
        breakdown.textbook_growth_rate =
            product(*breakdown.textbook_retention, after_tax, eoa_plus_leverage);
    }
    breakdown.growth_ratio = quotient(data.growth_rate, breakdown.textbook_growth_rate);
    return breakdown;
}

}  // namespace merivs
