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
    for (const Category c : data.categories()) {
        x.debt.emplace_back(data.debt[c.index()]);
        x.interest_rate.emplace_back(data.interest_rate[c.index()]);
        x.leverage_numerator.push_back(x.debt.back() * (x.eoa - x.interest_rate.back()));
        x.leverage_numerator_sum = x.leverage_numerator_sum + x.leverage_numerator.back();
    }
    x.leverage_sum = x.leverage_numerator_sum / x.equity;
    x.scale = (Number::integer(1) - x.tax_rate) * x.earnings_after_dividends / x.dividends;
    x.growth = x.scale * (x.eoa + x.leverage_sum);
    return x;
}

template <class Number>
Number GrowthTerms<Number>::eoa_weight() const {
    Number total_debt;
    for (const Number& d : debt) total_debt = total_debt + d;
    return Number::integer(1) + total_debt / equity;
}

template <class Number>
Number GrowthTerms<Number>::rate_charge() const {
    Number charge;
    for (std::size_t k = 0; k < debt.size(); ++k) charge = charge + debt[k] * interest_rate[k];
    return charge / equity;
}

template struct GrowthTerms<ExactNumber>;
template struct GrowthTerms<BoundedNumber>;
template GrowthTerms<ExactNumber> growth_terms(const AnalysisData& data);
template GrowthTerms<BoundedNumber> growth_terms(const AnalysisData& data);

}  // namespace merivs
