/*
 * Measures how strongly the growth rate reacts to each input, in two ways. One reruns the ordinary
 * calculation with the input a tenth lower and a tenth higher; the other works the elasticity from
 * the formula's derivative, trying bounded arithmetic first and exact arithmetic where that cannot
 * decide. Both results go into one record per input, together with the reason when one is missing.
 * The records can then be ranked by the distance between the two trial growth rates.
 */
#include "analysis/sensitivity.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/analysis_data.h"
#include "analysis/figure_limits.h"
#include "analysis/float_rounding.h"
#include "analysis/growth_terms.h"
#include "analysis/trial_growth.h"

namespace merivs {

namespace {

// x, the input as the formula holds it, times dg/dx.
template <class Number>
Number scaled_slope(const WhatIfInput& input, const GrowthTerms<Number>& x) {
    const Number eoa_plus_leverage = x.eoa + x.leverage_sum;
    if (input.scalar) {
        const auto member = input.scalar->member;
        // Growth is (1 - t) x earnings / dividends x (eoa + leverage), so t times its slope in t
        // is the same product with -t in place of 1 - t.
        if (member == &AnalysisData::tax_rate)
            return -(x.tax_rate * x.earnings_after_dividends / x.dividends * eoa_plus_leverage);
        // The growth rate is proportional to earnings after dividends, and
        // inversely to dividends.
        if (member == &AnalysisData::earnings_after_dividends) return x.growth;
        if (member == &AnalysisData::dividends) return -x.growth;
        // EBIT x dg/dEBIT = scale x eoa x weight; beginning assets the opposite.
        const Number eoa_part = x.scale * x.eoa * x.eoa_weight;
        if (member == &AnalysisData::ebit) return eoa_part;
        if (member == &AnalysisData::beginning_assets) return -eoa_part;
        // Only the leverage sum has equity in it, as a divisor, so x times the slope is minus that
        // part of the growth rate.
        return -(x.scale * x.leverage_sum);  // equity
    }
    // Categories count from 1, the terms' arrays from 0.
    const auto k = static_cast<std::size_t>(input.category - 1);
    if (input.category_field->table == &AnalysisData::debt)
        return x.scale * x.leverage_numerator[k] / x.equity;
    return -(x.scale * x.debt[k] * x.interest_rate[k] / x.equity);
}

// The elasticity rounded once, or none where the growth rate is zero; untold
// where the arithmetic cannot tell.
struct Elasticity {
    bool told = false;
    std::optional<float> value;
};

template <class Number>
Elasticity elasticity(const WhatIfInput& input, const GrowthTerms<Number>& x) {
    const std::optional<bool> zero_growth = x.growth.is_zero();
    if (!zero_growth) return {};
    if (*zero_growth) return {true, std::nullopt};
    // Zero growth is ruled out above, so the division is defined. No float here means the rounding
    // is undecided, which stays untold.
    const std::optional<float> value = (scaled_slope(input, x) / x.growth).to_float();
    if (!value) return {};
    return {true, value};
}

}  // namespace

double Sensitivity::swing() const {
    if (!low_growth || !high_growth) return 0.0;
    // Subtracted in double, since two finite floats of opposite sign can lie further apart than a
    // float reaches.
    return std::fabs(double{*high_growth} - double{*low_growth});
}

std::vector<Sensitivity> find_sensitivities(const AnalysisData& data) {
    // The bounded terms decide nearly every elasticity; the exact ones are
    // worked only where they cannot.
    const GrowthTerms<BoundedNumber> bounded = growth_terms<BoundedNumber>(data);
    std::optional<GrowthTerms<ExactNumber>> exact;
    TrialGrowth trial(data);
    const std::vector<WhatIfInput> inputs = what_if_inputs(data);
    std::vector<Sensitivity> sensitivities;
    sensitivities.reserve(inputs.size());
    for (const WhatIfInput& input : inputs) {
        Sensitivity s;
        s.input = input;
        const float held = input.of(data);
        // Low means nearer zero, not smaller: a held -10 gives -9 here and -11 as the high figure.
        s.low_figure = tenths_of(held, 9);
        s.high_figure = tenths_of(held, 11);
        if (input.role() == FigureRole::kRate && rate_refused(s.high_figure))
            s.infeasible = WhatIfInfeasible::kHighAboveRateLimit;
        if (input.role() == FigureRole::kAmount && amount_refused(s.high_figure))
            s.infeasible = WhatIfInfeasible::kHighAboveAmountLimit;
        s.low_growth = trial.with(input, s.low_figure);
        s.high_growth = trial.with(input, s.high_figure);
        // Set first, so an overflow keeps precedence over the elasticity's reasons below; the
        // elasticity is still worked and stored when it has a finite value.
        if (!s.low_growth || !s.high_growth) s.none = WhatIfNone::kOverflow;
        Elasticity e = elasticity(input, bounded);
        if (!e.told) {
            if (!exact) exact = growth_terms<ExactNumber>(data);
            e = elasticity(input, *exact);
        }
        if (!e.value) {
            if (!s.none) s.none = WhatIfNone::kZeroGrowth;
        } else if (std::isfinite(*e.value)) {
            s.elasticity = *e.value;
        } else if (!s.none) {
            s.none = WhatIfNone::kBeyondRange;
        }
        sensitivities.push_back(s);
    }
    return sensitivities;
}

std::vector<std::size_t> by_swing(const std::vector<Sensitivity>& sensitivities) {
    std::vector<std::size_t> order(sensitivities.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Strictly greater keeps ties in input order: swings 0.1, 0.3, 0.1 give 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sensitivities[a].swing() > sensitivities[b].swing();
    });
    return order;
}

}  // namespace merivs
