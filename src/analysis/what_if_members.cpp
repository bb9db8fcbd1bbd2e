/*
 * Writes one what-if result as the members of a JSON object, each key followed at once by its
 * value. The object itself is neither opened nor closed here, so the caller does both around the
 * call. Keys are written even where a result is missing, with null as the value, so the set of
 * members stays the same.
 */
#include "analysis/what_if_members.h"

#include "analysis/analysis_data.h"

namespace merivs {

void lever_members(JsonWriter& json, const AnalysisData& data, const Lever& lever) {
    json.key("input");
    json.string(lever.input.name());
    json.key("held");
    // Read from `data`, which therefore has to hold the unvaried figures.
    json.number(lever.input.of(data));
    json.key("figure");
    json.number_or_null(lever.figure);
    json.key("growth_rate");
    json.number_or_null(lever.growth);
    json.key("none");
    json.string_or_null(what_if_none_text(lever.none));
    json.key("not_feasible");
    json.string_or_null(what_if_infeasible_text(lever.infeasible, lever.input.name()));
}

// The rank comes from the caller, since one sensitivity alone cannot tell its place among the
// others.
void sensitivity_members(JsonWriter& json, const AnalysisData& data, const Sensitivity& sensitivity,
                         int swing_rank) {
    json.key("input");
    json.string(sensitivity.input.name());
    json.key("held");
    json.number(sensitivity.input.of(data));
    json.key("low_figure");
    json.number(sensitivity.low_figure);
    json.key("low_growth_rate");
    json.number_or_null(sensitivity.low_growth);
    json.key("high_figure");
    json.number(sensitivity.high_figure);
    json.key("high_growth_rate");
    json.number_or_null(sensitivity.high_growth);
    json.key("elasticity");
    json.number_or_null(sensitivity.elasticity);
    json.key("swing_rank");
    json.integer(swing_rank);
    json.key("none");
    json.string_or_null(what_if_none_text(sensitivity.none));
    json.key("high_figure_refused");
    json.string_or_null(what_if_infeasible_text(sensitivity.infeasible, sensitivity.input.name()));
}

}  // namespace merivs
