#pragma once

#include <vector>

#include "analysis/exact_number.h"

namespace merivs {

struct AnalysisData;

// The growth formula worked exactly, without a rounding, on an analysis's
// held inputs, with a zero divisor replaced as the calculation replaces it:
//   growth = scale x (eoa + leverage_sum), scale = (1 - tax rate) x
//   earnings after dividends / dividends, eoa = EBIT / beginning assets,
//   leverage_sum = sum of debt x (eoa - rate) / equity.
struct ExactGrowth {
    ExactNumber tax_rate;
    ExactNumber earnings_after_dividends;
    ExactNumber dividends;
    ExactNumber beginning_assets;
    ExactNumber ebit;
    ExactNumber equity;
    // Category k at k - 1.
    std::vector<ExactNumber> debt;
    std::vector<ExactNumber> interest_rate;
    // debt x (eoa - rate), each category's and their sum.
    std::vector<ExactNumber> leverage_numerator;
    ExactNumber leverage_numerator_sum;

    ExactNumber eoa;
    ExactNumber scale;
    ExactNumber leverage_sum;
    ExactNumber growth;

    // 1 + total debt / equity: how much eoa weighs in the growth rate.
    ExactNumber eoa_weight() const;
    // Sum of debt x rate / equity: what the rates take away.
    ExactNumber rate_charge() const;
};

// `data`'s inputs are finite.
ExactGrowth exact_growth(const AnalysisData& data);

}  // namespace merivs
