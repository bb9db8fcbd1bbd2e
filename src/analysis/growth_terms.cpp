/*
 * Works the growth formula's terms in whichever number type the caller names. The EBIT ratio comes
 * first, because the single pass over the categories needs it for each numerator. That pass also
 * gathers three sums, which are divided by equity only once it has ended.
 */
#include "analysis/growth_terms.h"

#include "analysis/analysis_data.h"
#include "analysis/growth.h"

namespace merivs {

namespace {

template <class Number>
Number divisor(float figure) {
    return Number(figure == 0.0f ? ZERO_DIVISOR_SUBSTITUTE : figure);
}

}  // namespace

template <class Number>
GrowthTerms<Number> growth_terms(const AnalysisData& data) {
    GrowthTerms<Number> x;
    x.tax_rate = Number(data.tax_rate);
    x.earnings_after_dividends = Number(data.earnings_after_dividends);
    x.dividends = divisor<Number>(data.dividends);
    x.beginning_assets = divisor<Number>(data.beginning_assets);
    x.ebit = Number(data.ebit);
    x.equity = divisor<Number>(data.equity);
    x.eoa = x.ebit / x.beginning_assets;
    const auto count = static_cast<std::size_t>(category_limit(data));
    x.debt.reserve(count);
    x.interest_rate.reserve(count);
    x.leverage_numerator.reserve(count);
    // Nothing sets these two, or leverage_numerator_sum, before the first addition, so a
    // default-constructed Number has to be 0.
    Number total_debt;
    Number charge;
    for (const Category c : data.categories()) {
        x.debt.emplace_back(data.debt[c.index()]);
        x.interest_rate.emplace_back(data.interest_rate[c.index()]);
        x.leverage_numerator.push_back(x.debt.back() * (x.eoa - x.interest_rate.back()));
        x.leverage_numerator_sum = x.leverage_numerator_sum + x.leverage_numerator.back();
        total_debt = total_debt + x.debt.back();
        charge = charge + x.debt.back() * x.interest_rate.back();
    }
    x.leverage_sum = x.leverage_numerator_sum / x.equity;
    x.scale = (Number::integer(1) - x.tax_rate) * x.earnings_after_dividends / x.dividends;
    x.growth = x.scale * (x.eoa + x.leverage_sum);
    // The last two figures split growth another way: scale x (eoa x eoa_weight - rate_charge).
    // With eoa 0.2, equity 100 and one debt of 50 at 0.1, that is 0.2 x 1.5 - 0.05 = 0.25, the
    // same as 0.2 + 0.05.
    x.eoa_weight = Number::integer(1) + total_debt / x.equity;
    x.rate_charge = charge / x.equity;
    return x;
}

template struct GrowthTerms<ExactNumber>;
template struct GrowthTerms<BoundedNumber>;
template GrowthTerms<ExactNumber> growth_terms(const AnalysisData& data);
template GrowthTerms<BoundedNumber> growth_terms(const AnalysisData& data);

}  // namespace merivs
