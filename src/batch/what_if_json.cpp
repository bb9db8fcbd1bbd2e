#include "batch/what_if_json.h"

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/levers.h"
#include "analysis/sensitivity.h"

namespace merivs {

void what_if_members(JsonWriter& json, const AnalysisData& data, const WhatIfOptions& options) {
    if (options.target) {
        json.key("target");
        json.begin_object();
        json.key("growth_rate");
        json.number(*options.target);
        json.key("levers");
        json.begin_array();
        for (const Lever& lever : find_levers(data, *options.target)) {
            json.begin_object();
            json.key("input");
            json.string(lever.input.name());
            json.key("held");
            json.number(lever.input.of(data));
            json.key("figure");
            json.number_or_null(lever.figure);
            json.key("growth_rate");
            json.number_or_null(lever.growth);
            json.key("none");
            json.string_or_null(what_if_none_text(lever.none));
            json.end_object();
        }
        json.end_array();
        json.end_object();
    }
    if (options.sensitivity) {
        const std::vector<Sensitivity> sensitivities = find_sensitivities(data);
        std::vector<int> rank(sensitivities.size());
        int next = 1;
        for (const std::size_t i : by_swing(sensitivities)) rank[i] = next++;
        json.key("sensitivity");
        json.begin_object();
        json.key("inputs");
        json.begin_array();
        for (std::size_t i = 0; i < sensitivities.size(); ++i) {
            const Sensitivity& s = sensitivities[i];
            json.begin_object();
            json.key("input");
            json.string(s.input.name());
            json.key("held");
            json.number(s.input.of(data));
            json.key("low_figure");
            json.number(s.low_figure);
            json.key("low_growth_rate");
            json.number_or_null(s.low_growth);
            json.key("high_figure");
            json.number(s.high_figure);
            json.key("high_growth_rate");
            json.number_or_null(s.high_growth);
            json.key("elasticity");
            json.number_or_null(s.elasticity);
            // 1 for the largest swing of the growth rate.
            json.key("swing_rank");
            json.integer(rank[i]);
            json.key("none");
            json.string_or_null(what_if_none_text(s.none));
            json.end_object();
        }
        json.end_array();
        json.end_object();
    }
}

}  // namespace merivs
