#pragma once

#include <vector>

#include "analysis/bounded_number.h"
#include "analysis/exact_number.h"

namespace merivs {

struct AnalysisData;

// The growth formula's terms worked without a rounding of their own, on an
// analysis's held inputs, with a zero divisor replaced as the calculation
// replaces it:
//   growth = scale x (eoa + leverage_sum), scale = (1 - tax rate) x
//   earnings after dividends / dividends, eoa = EBIT / beginning assets,
//   leverage_sum = sum of debt x (eoa - rate) / equity.
// In ExactNumber they are exact; in BoundedNumber, bounded, and what the
// bound cannot decide is worked again in ExactNumber.
template <class Number>
struct GrowthTerms {
    Number tax_rate;
    Number earnings_after_dividends;
    Number dividends;
    Number beginning_assets;
    Number ebit;
    Number equity;
    // Category k at k - 1.
    std::vector<Number> debt;
    std::vector<Number> interest_rate;
    // debt x (eoa - rate), each category's and their sum.
    std::vector<Number> leverage_numerator;
    Number leverage_numerator_sum;

    Number eoa;
    Number scale;
    Number leverage_sum;
    Number growth;

    // 1 + total debt / equity: how much eoa weighs in the growth rate.
    Number eoa_weight;
    // Sum of debt x rate / equity: what the rates take away.
    Number rate_charge;
};

// `data`'s inputs are finite.
template <class Number>
GrowthTerms<Number> growth_terms(const AnalysisData& data);

extern template struct GrowthTerms<ExactNumber>;
extern template struct GrowthTerms<BoundedNumber>;
extern template GrowthTerms<ExactNumber> growth_terms(const AnalysisData& data);
extern template GrowthTerms<BoundedNumber> growth_terms(const AnalysisData& data);

}  // namespace merivs
