/*
 * Works the growth formula in exact fractions from an analysis's inputs. The inputs are converted
 * first, then eoa, because each category's leverage numerator needs it. The loop gathers those
 * numerators into one sum, which is divided by equity once, and growth is put together last from
 * scale, eoa and that quotient. No step here rounds.
 */
#include "analysis/exact_growth.h"

#include "analysis/analysis_data.h"
#include "analysis/growth.h"

namespace merivs {

namespace {

// Negative zero compares equal to 0.0f, so it is replaced as well.
ExactNumber divisor(float figure) {
    return ExactNumber(figure == 0.0f ? ZERO_DIVISOR_SUBSTITUTE : figure);
}

}  // namespace

ExactGrowth exact_growth(const AnalysisData& data) {
    ExactGrowth x;
    x.tax_rate = ExactNumber(data.tax_rate);
    x.earnings_after_dividends = ExactNumber(data.earnings_after_dividends);
    x.dividends = divisor(data.dividends);
    x.beginning_assets = divisor(data.beginning_assets);
    x.ebit = ExactNumber(data.ebit);
    x.equity = divisor(data.equity);
    x.eoa = x.ebit / x.beginning_assets;
    for (const Category c : data.categories()) {
        x.debt.emplace_back(data.debt[c.index()]);
        x.interest_rate.emplace_back(data.interest_rate[c.index()]);
        x.leverage_numerator.push_back(x.debt.back() * (x.eoa - x.interest_rate.back()));
        x.leverage_numerator_sum = x.leverage_numerator_sum + x.leverage_numerator.back();
    }
    x.leverage_sum = x.leverage_numerator_sum / x.equity;
    // A tax rate of 0.5, earnings of 300 and dividends of 100 give 0.5 x 300 / 100 = 1.5.
    x.scale = (ExactNumber::integer(1) - x.tax_rate) * x.earnings_after_dividends / x.dividends;
    x.growth = x.scale * (x.eoa + x.leverage_sum);
    return x;
}

ExactNumber ExactGrowth::eoa_weight() const {
    ExactNumber total_debt;
    for (const ExactNumber& d : debt) total_debt = total_debt + d;
    return ExactNumber::integer(1) + total_debt / equity;
}

ExactNumber ExactGrowth::rate_charge() const {
    ExactNumber charge;
    for (std::size_t k = 0; k < debt.size(); ++k) charge = charge + debt[k] * interest_rate[k];
    return charge / equity;
}

}  // namespace merivs
