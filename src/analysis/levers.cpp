#include "analysis/levers.h"

#include <cmath>

#include "analysis/analysis_data.h"
#include "analysis/figure_limits.h"
#include "analysis/growth_terms.h"
#include "analysis/trial_growth.h"

namespace merivs {

namespace {

// A solution rounded once, or why there is none; neither where the
// arithmetic cannot tell.
struct Solution {
    std::optional<float> figure;
    std::optional<WhatIfNone> none;

    bool told() const { return figure || none; }
};

Solution none(WhatIfNone reason) {
    return {std::nullopt, reason};
}

template <class Number>
Solution rounded(const Number& figure) {
    return {figure.to_float(), std::nullopt};
}

// Where `k` is zero, none for `reason`; where the arithmetic cannot tell, an
// untold solution; nothing where `k` is not zero.
template <class Number>
std::optional<Solution> where_zero(const Number& k, WhatIfNone reason) {
    const std::optional<bool> zero = k.is_zero();
    if (!zero) return Solution{};
    if (*zero) return none(reason);
    return std::nullopt;
}

// figure = numerator / denominator where the growth rate depends on the input.
template <class Number>
Solution quotient(const Number& numerator, const Number& denominator) {
    if (const auto stop = where_zero(denominator, WhatIfNone::kUnreachable)) return *stop;
    return rounded(numerator / denominator);
}

// Each input's solution of target = scale x (eoa + leverage_sum), all else held.
template <class Number>
Solution solve(const WhatIfInput& input, const GrowthTerms<Number>& x, const Number& target) {
    constexpr WhatIfNone kIndependent = WhatIfNone::kIndependent;
    const Number one = Number::integer(1);
    const Number eoa_plus_leverage = x.eoa + x.leverage_sum;
    if (input.scalar) {
        const auto member = input.scalar->member;
        if (member == &AnalysisData::tax_rate) {
            // target = (1 - t) x k
            const Number k = x.earnings_after_dividends / x.dividends * eoa_plus_leverage;
            if (const auto stop = where_zero(k, kIndependent)) return *stop;
            return rounded(one - target / k);
        }
        if (member == &AnalysisData::earnings_after_dividends) {
            const Number k = (one - x.tax_rate) / x.dividends * eoa_plus_leverage;
            if (const auto stop = where_zero(k, kIndependent)) return *stop;
            return rounded(target / k);
        }
        if (member == &AnalysisData::dividends) {
            // target = k / dividends
            const Number k = (one - x.tax_rate) * x.earnings_after_dividends * eoa_plus_leverage;
            if (const auto stop = where_zero(k, kIndependent)) return *stop;
            return quotient(k, target);
        }
        if (const auto stop = where_zero(x.scale, kIndependent)) return *stop;
        const Number weight = x.eoa_weight;
        if (member == &AnalysisData::beginning_assets) {
            // target = scale x (ebit x weight / assets - charge)
            const Number k = x.scale * x.ebit * weight;
            if (const auto stop = where_zero(k, kIndependent)) return *stop;
            return quotient(k, target + x.scale * x.rate_charge);
        }
        if (member == &AnalysisData::ebit) {
            if (const auto stop = where_zero(weight, kIndependent)) return *stop;
            return rounded(x.beginning_assets * (target / x.scale + x.rate_charge) / weight);
        }
        // Equity: target = scale x (eoa + leverage numerator / equity).
        if (const auto stop = where_zero(x.leverage_numerator_sum, kIndependent)) return *stop;
        return quotient(x.scale * x.leverage_numerator_sum, target - x.scale * x.eoa);
    }
    if (const auto stop = where_zero(x.scale, kIndependent)) return *stop;
    const auto k = static_cast<std::size_t>(input.category - 1);
    // What this category's debt x (eoa - rate) / equity has to be.
    const Number needed =
        target / x.scale - x.eoa - (x.leverage_numerator_sum - x.leverage_numerator[k]) / x.equity;
    if (input.category_field->table == &AnalysisData::debt) {
        const Number spread = x.eoa - x.interest_rate[k];
        if (const auto stop = where_zero(spread, kIndependent)) return *stop;
        return rounded(x.equity * needed / spread);
    }
    if (const auto stop = where_zero(x.debt[k], kIndependent)) return *stop;
    return rounded(x.eoa - x.equity * needed / x.debt[k]);
}

// The solution as data entry would hold it, or why it cannot be.
std::optional<WhatIfNone> refusal(const WhatIfInput& input, float figure) {
    // Finiteness comes first, so the limits below are compared with finite figures only.
    if (!std::isfinite(figure)) return WhatIfNone::kBeyondRange;
    if (input.role() == FigureRole::kRate && rate_refused(figure))
        return WhatIfNone::kAboveRateLimit;
    if (input.role() == FigureRole::kAmount && amount_refused(figure))
        return WhatIfNone::kAboveAmountLimit;
    // The calculation would replace a divisor of 0 by its substitute, and the growth shown would
    // belong to another figure.
    if (input.divisor() && figure == 0.0f) return WhatIfNone::kZeroDivisor;
    return std::nullopt;
}

// The held inputs' terms in both arithmetics: the bounded ones decide nearly
// every solution, and the exact ones, worked only where they cannot, the rest.
struct Terms {
    const AnalysisData& data;
    GrowthTerms<BoundedNumber> bounded;
    BoundedNumber bounded_target;
    float target;
    std::optional<GrowthTerms<ExactNumber>> exact;

    Solution solve(const WhatIfInput& input) {
        const Solution solution = merivs::solve(input, bounded, bounded_target);
        if (solution.told()) return solution;
        if (!exact) exact = growth_terms<ExactNumber>(data);
        return merivs::solve(input, *exact, ExactNumber(target));
    }
};

Lever find_lever(const WhatIfInput& input, Terms& terms, TrialGrowth& trial) {
    Lever lever{input, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const Solution solution = terms.solve(input);
    lever.none = solution.none;
    if (lever.none) return lever;
    const float figure = *solution.figure;
    lever.none = refusal(input, figure);
    if (lever.none) return lever;
    lever.figure = figure;
    if (input.not_below_zero() && figure < 0) lever.infeasible = WhatIfInfeasible::kBelowZero;
    lever.growth = trial.with(input, figure);
    if (!lever.growth) lever.none = WhatIfNone::kOverflow;
    return lever;
}

}  // namespace

std::vector<Lever> find_levers(const AnalysisData& data, float target) {
    Terms terms{data, growth_terms<BoundedNumber>(data), BoundedNumber(target), target,
                std::nullopt};
    TrialGrowth trial(data);
    const std::vector<WhatIfInput> inputs = what_if_inputs(data);
    std::vector<Lever> levers;
    levers.reserve(inputs.size());
    for (const WhatIfInput& input : inputs) levers.push_back(find_lever(input, terms, trial));
    return levers;
}

}  // namespace merivs
