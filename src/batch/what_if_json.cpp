/*
 * Writes the what-if results of one analysis as members of a JSON object that the caller has
 * already begun and will end. The target with its levers and the sensitivity of the inputs are
 * separate parts, and one not asked for leaves no key behind.
 */
#include "batch/what_if_json.h"

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/levers.h"
#include "analysis/sensitivity.h"
#include "analysis/what_if_members.h"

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
            lever_members(json, data, lever);
            json.end_object();
        }
        json.end_array();
        json.end_object();
    }
    if (options.sensitivity) {
        const std::vector<Sensitivity> sensitivities = find_sensitivities(data);
        std::vector<int> rank(sensitivities.size());
        int next = 1;
        // by_swing gives positions in order of rank, and this turns them round into a rank for
        // each position: 2, 0, 1 makes rank {2, 3, 1}. The inputs can then be written in their own
        // order below, each with its rank.
        for (const std::size_t i : by_swing(sensitivities)) rank[i] = next++;
        json.key("sensitivity");
        json.begin_object();
        json.key("inputs");
        json.begin_array();
        for (std::size_t i = 0; i < sensitivities.size(); ++i) {
            json.begin_object();
            sensitivity_members(json, data, sensitivities[i], rank[i]);
            json.end_object();
        }
        json.end_array();
        json.end_object();
    }
}

}  // namespace merivs
