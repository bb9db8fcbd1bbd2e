#include "analysis/sensitivity.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/analysis_data.h"
#include "analysis/exact_growth.h"
#include "analysis/figure_limits.h"
#include "analysis/growth.h"

namespace merivs {

namespace {

// x, the input as the formula holds it, times dg/dx.
ExactNumber scaled_slope(const WhatIfInput& input, const ExactGrowth& x) {
    const ExactNumber one = ExactNumber::integer(1);
    const ExactNumber eoa_plus_leverage = x.eoa + x.leverage_sum;
    if (input.scalar) {
        const auto member = input.scalar->member;
        if (member == &AnalysisData::tax_rate)
            return -(x.tax_rate * x.earnings_after_dividends / x.dividends * eoa_plus_leverage);
        // The growth rate is proportional to earnings after dividends, and
        // inversely to dividends.
        if (member == &AnalysisData::earnings_after_dividends) return x.growth;
        if (member == &AnalysisData::dividends) return -x.growth;
        // EBIT x dg/dEBIT = scale x eoa x weight; beginning assets the opposite.
        const ExactNumber eoa_part = x.scale * x.eoa * x.eoa_weight();
        if (member == &AnalysisData::ebit) return eoa_part;
        if (member == &AnalysisData::beginning_assets) return -eoa_part;
        return -(x.scale * x.leverage_sum);  // equity
    }
    const auto k = static_cast<std::size_t>(input.category - 1);
    if (input.category_field->table == &AnalysisData::debt)
        return x.scale * x.leverage_numerator[k] / x.equity;
    return -(x.scale * x.debt[k] * x.interest_rate[k] / x.equity);
}

// The ordinary calculation with `figure` for `input`, or none where it overflows.
std::optional<float> growth_with(const AnalysisData& data, const WhatIfInput& input, float figure,
                                 AnalysisData& trial, AnalysisData& scratch) {
    trial = data;
    input.in(trial) = figure;
    if (compute_growth(trial, scratch) != GrowthOutcome::kComputed) return std::nullopt;
    return trial.growth_rate;
}

}  // namespace

double Sensitivity::swing() const {
    if (!low_growth || !high_growth) return 0.0;
    return std::fabs(double{*high_growth} - double{*low_growth});
}

std::vector<Sensitivity> find_sensitivities(const AnalysisData& data) {
    const ExactGrowth exact = exact_growth(data);
    const ExactNumber low_factor = ExactNumber::integer(9) / ExactNumber::integer(10);
    const ExactNumber high_factor = ExactNumber::integer(11) / ExactNumber::integer(10);
    AnalysisData trial;
    AnalysisData scratch;
    std::vector<Sensitivity> sensitivities;
    for (const WhatIfInput& input : what_if_inputs(data)) {
        Sensitivity s;
        s.input = input;
        const ExactNumber held(input.of(data));
        s.low_figure = (held * low_factor).to_float();
        s.high_figure = (held * high_factor).to_float();
        if (input.role() == FigureRole::kRate && rate_refused(s.high_figure))
            s.infeasible = WhatIfInfeasible::kHighAboveRateLimit;
        if (input.role() == FigureRole::kAmount && amount_refused(s.high_figure))
            s.infeasible = WhatIfInfeasible::kHighAboveAmountLimit;
        s.low_growth = growth_with(data, input, s.low_figure, trial, scratch);
        s.high_growth = growth_with(data, input, s.high_figure, trial, scratch);
        if (!s.low_growth || !s.high_growth) s.none = WhatIfNone::kOverflow;
        if (exact.growth.is_zero()) {
            if (!s.none) s.none = WhatIfNone::kZeroGrowth;
        } else if (const float elasticity = (scaled_slope(input, exact) / exact.growth).to_float();
                   std::isfinite(elasticity)) {
            s.elasticity = elasticity;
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
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sensitivities[a].swing() > sensitivities[b].swing();
    });
    return order;
}

}  // namespace merivs
