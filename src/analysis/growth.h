#pragma once

namespace merivs {

struct AnalysisData;

// Stands in for a divisor of exactly 0: the float nearest to 1E-7 (bits 0x33D6BF95).
inline constexpr float ZERO_DIVISOR_SUBSTITUTE = 0x1.ad7f2ap-24f;

enum class GrowthOutcome {
    kComputed,
    // Some step left the single-precision range; the record was not touched.
    kOverflow,
};

// Derives every result of `data` from its inputs, replacing a zero
// beginning_assets, equity or dividends by ZERO_DIVISOR_SUBSTITUTE in the
// record. Either every result (and substitute) is written, or, on
// kOverflow, nothing is.
[[nodiscard]] GrowthOutcome compute_growth(AnalysisData& data);
// The same, worked in `scratch`, whose tables keep their room from call to
// call, so that computing record after record allocates nothing; `scratch`
// is left holding some other figures.
[[nodiscard]] GrowthOutcome compute_growth(AnalysisData& data, AnalysisData& scratch);
// The same from `inputs` into `result`, which is assigned, so that its
// tables keep their room from call to call: `result` holds the computed
// record, or, on kOverflow, the inputs as they are.
[[nodiscard]] GrowthOutcome compute_growth_from(const AnalysisData& inputs, AnalysisData& result);
// The same worked in `data` itself, copying nothing: on kOverflow its
// results are as far as the steps went. Its zero divisors are replaced
// either way, which leaves its growth rate as it was.
[[nodiscard]] GrowthOutcome compute_growth_in_place(AnalysisData& data);

}  // namespace merivs
