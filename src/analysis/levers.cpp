#include "analysis/levers.h"

#include <cmath>

#include "analysis/analysis_data.h"
#include "analysis/exact_growth.h"
#include "analysis/figure_limits.h"
#include "analysis/growth.h"

namespace merivs {

namespace {

// An exact solution, or why there is none.
struct Solution {
    ExactNumber figure;
    std::optional<WhatIfNone> none;
};

Solution none(WhatIfNone reason) {
    return {{}, reason};
}

// figure = numerator / denominator where the growth rate depends on the input.
Solution quotient(const ExactNumber& numerator, const ExactNumber& denominator) {
    if (denominator.is_zero()) return none(WhatIfNone::kUnreachable);
    return {numerator / denominator, std::nullopt};
}

// Each input's solution of target = scale x (eoa + leverage_sum), all else held.
Solution solve(const WhatIfInput& input, const ExactGrowth& x, const ExactNumber& target) {
    const ExactNumber one = ExactNumber::integer(1);
    const ExactNumber eoa_plus_leverage = x.eoa + x.leverage_sum;
    if (input.scalar) {
        const auto member = input.scalar->member;
        if (member == &AnalysisData::tax_rate) {
            // target = (1 - t) x k
            const ExactNumber k = x.earnings_after_dividends / x.dividends * eoa_plus_leverage;
            if (k.is_zero()) return none(WhatIfNone::kIndependent);
            return {one - target / k, std::nullopt};
        }
        if (member == &AnalysisData::earnings_after_dividends) {
            const ExactNumber k = (one - x.tax_rate) / x.dividends * eoa_plus_leverage;
            if (k.is_zero()) return none(WhatIfNone::kIndependent);
            return {target / k, std::nullopt};
        }
        if (member == &AnalysisData::dividends) {
            // target = k / dividends
            const ExactNumber k =
                (one - x.tax_rate) * x.earnings_after_dividends * eoa_plus_leverage;
            if (k.is_zero()) return none(WhatIfNone::kIndependent);
            return quotient(k, target);
        }
        if (x.scale.is_zero()) return none(WhatIfNone::kIndependent);
        const ExactNumber weight = x.eoa_weight();
        if (member == &AnalysisData::beginning_assets) {
            // target = scale x (ebit x weight / assets - charge)
            const ExactNumber k = x.scale * x.ebit * weight;
            if (k.is_zero()) return none(WhatIfNone::kIndependent);
            return quotient(k, target + x.scale * x.rate_charge());
        }
        if (member == &AnalysisData::ebit) {
            if (weight.is_zero()) return none(WhatIfNone::kIndependent);
            return {x.beginning_assets * (target / x.scale + x.rate_charge()) / weight,
                    std::nullopt};
        }
        // Equity: target = scale x (eoa + leverage numerator / equity).
        if (x.leverage_numerator_sum.is_zero()) return none(WhatIfNone::kIndependent);
        return quotient(x.scale * x.leverage_numerator_sum, target - x.scale * x.eoa);
    }
    if (x.scale.is_zero()) return none(WhatIfNone::kIndependent);
    const auto k = static_cast<std::size_t>(input.category - 1);
    // What this category's debt x (eoa - rate) / equity has to be.
    const ExactNumber needed =
        target / x.scale - x.eoa - (x.leverage_numerator_sum - x.leverage_numerator[k]) / x.equity;
    if (input.category_field->table == &AnalysisData::debt) {
        const ExactNumber spread = x.eoa - x.interest_rate[k];
        if (spread.is_zero()) return none(WhatIfNone::kIndependent);
        return {x.equity * needed / spread, std::nullopt};
    }
    if (x.debt[k].is_zero()) return none(WhatIfNone::kIndependent);
    return {x.eoa - x.equity * needed / x.debt[k], std::nullopt};
}

// The solution as data entry would hold it, or why it cannot be.
std::optional<WhatIfNone> refusal(const WhatIfInput& input, float figure) {
    if (!std::isfinite(figure)) return WhatIfNone::kBeyondRange;
    if (input.role() == FigureRole::kRate && rate_refused(figure))
        return WhatIfNone::kAboveRateLimit;
    if (input.role() == FigureRole::kAmount && amount_refused(figure))
        return WhatIfNone::kAboveAmountLimit;
    if (input.divisor() && figure == 0.0f) return WhatIfNone::kZeroDivisor;
    return std::nullopt;
}

// Works the calculation in `trial` and `scratch`, whose tables keep their room.
Lever find_lever(const WhatIfInput& input, const AnalysisData& data, const ExactGrowth& exact,
                 const ExactNumber& target, AnalysisData& trial, AnalysisData& scratch) {
    Lever lever{input, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const Solution solution = solve(input, exact, target);
    lever.none = solution.none;
    if (lever.none) return lever;
    const float figure = solution.figure.to_float();
    lever.none = refusal(input, figure);
    if (lever.none) return lever;
    lever.figure = figure;
    if (input.not_below_zero() && figure < 0) lever.infeasible = WhatIfInfeasible::kBelowZero;
    trial = data;
    input.in(trial) = figure;
    if (compute_growth(trial, scratch) == GrowthOutcome::kComputed) {
        lever.growth = trial.growth_rate;
    } else {
        lever.none = WhatIfNone::kOverflow;
    }
    return lever;
}

}  // namespace

std::vector<Lever> find_levers(const AnalysisData& data, float target) {
    const ExactGrowth exact = exact_growth(data);
    const ExactNumber exact_target(target);
    AnalysisData trial;
    AnalysisData scratch;
    std::vector<Lever> levers;
    for (const WhatIfInput& input : what_if_inputs(data))
        levers.push_back(find_lever(input, data, exact, exact_target, trial, scratch));
    return levers;
}

}  // namespace merivs
