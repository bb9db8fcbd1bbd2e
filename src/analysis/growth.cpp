#include "analysis/growth.h"

#include <cmath>
#include <utility>

#include "analysis/analysis_data.h"
#include "analysis/growth_product.h"

namespace merivs {

namespace {

// Every step result passes through here, so it is rounded to float as stored.
// The inputs are finite (replies beyond the float range are refused when typed,
// and no divisor is left at 0), so a result that is not finite can only come
// from a step that left the float range: infinite, or NaN from an infinity met
// later. Both count as overflow.
class Steps {
  public:
    float store(float result) {
        if (!std::isfinite(result)) overflowed_ = true;
        return result;
    }
    bool overflowed() const { return overflowed_; }

  private:
    bool overflowed_ = false;
};

void substitute_zero(float& divisor) {
    // == also holds for -0.0f.
    if (divisor == 0.0f) divisor = ZERO_DIVISOR_SUBSTITUTE;
}

// Every result of `d`, derived in place.
GrowthOutcome derive(AnalysisData& d) {
    Steps steps;

    substitute_zero(d.beginning_assets);
    d.eoa = steps.store(d.ebit / d.beginning_assets);
    substitute_zero(d.equity);

    d.total_debt = 0.0f;
    for (const Category c : d.categories())
        d.total_debt = steps.store(d.debt[c.index()] + d.total_debt);
    d.total_debt_to_equity = steps.store(d.total_debt / d.equity);

    for (const Category c : d.categories())
        d.debt_to_equity[c.index()] = steps.store(d.debt[c.index()] / d.equity);
    for (const Category c : d.categories())
        d.spread[c.index()] = steps.store(d.eoa - d.interest_rate[c.index()]);
    for (const Category c : d.categories())
        d.leverage_term[c.index()] = steps.store(d.debt_to_equity[c.index()] * d.spread[c.index()]);

    d.leverage_sum = d.leverage_term[1];
    for (const Category c : d.categories().without_first())
        d.leverage_sum = steps.store(d.leverage_sum + d.leverage_term[c.index()]);

    const float eoa_plus_leverage = steps.store(d.eoa + d.leverage_sum);
    const float after_tax_factor = steps.store(1.0f - d.tax_rate);

    substitute_zero(d.dividends);
    d.retention_ratio = steps.store(d.earnings_after_dividends / d.dividends);

    d.growth_rate =
        steps.store(extended_product(d.retention_ratio, after_tax_factor, eoa_plus_leverage));

    return steps.overflowed() ? GrowthOutcome::kOverflow : GrowthOutcome::kComputed;
}

}  // namespace

GrowthOutcome compute_growth(AnalysisData& data) {
    // Worked on a copy so that an overflow leaves the record as it was.
    AnalysisData d = data;
    const GrowthOutcome outcome = derive(d);
    if (outcome == GrowthOutcome::kComputed) data = std::move(d);
    return outcome;
}

GrowthOutcome compute_growth(AnalysisData& data, AnalysisData& scratch) {
    // Assigned, not constructed, so that the tables keep their room.
    scratch = data;
    const GrowthOutcome outcome = derive(scratch);
    if (outcome == GrowthOutcome::kComputed) std::swap(data, scratch);
    return outcome;
}

GrowthOutcome compute_growth_from(const AnalysisData& inputs, AnalysisData& result) {
    result = inputs;
    const GrowthOutcome outcome = derive(result);
    if (outcome == GrowthOutcome::kOverflow) result = inputs;
    return outcome;
}

GrowthOutcome compute_growth_in_place(AnalysisData& data) {
    return derive(data);
}

}  // namespace merivs
