#pragma once

// The levers and sensitivities of the growth records, written out bit by
// bit and reduced to one digest, which the native tests and the browser
// edition's build (under Node.js) must both reach: the what-if views give
// the same bits on both, as the exact arithmetic they are worked in should.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/growth.h"
#include "analysis/levers.h"
#include "analysis/sensitivity.h"
#include "web/growth_records.h"

namespace merivs::what_if_records {

// Found by the native build.
inline constexpr std::uint64_t kWhatIfDigest = 0x4efffc8bb3a74221ull;

inline void append_none(std::string& line, std::optional<WhatIfNone> none) {
    line += none ? " " + std::to_string(static_cast<int>(*none)) : std::string(" -");
}

// Each computed record's levers for a target of its own, and its sensitivities.
inline std::vector<std::string> all_lines() {
    using growth_records::append_bits;
    const float targets[] = {0.12f, 0.0f, -0.05f, 1e-3f, 2.5f};
    std::vector<std::string> lines;
    std::size_t n = 0;
    for (AnalysisData data : growth_records::records()) {
        const float target = targets[n++ % std::size(targets)];
        if (compute_growth(data) != GrowthOutcome::kComputed) continue;
        std::string line = "levers";
        append_bits(line, target);
        for (const Lever& lever : find_levers(data, target)) {
            append_bits(line, lever.figure);
            append_bits(line, lever.growth);
            append_none(line, lever.none);
        }
        line += " sensitivity";
        for (const Sensitivity& s : find_sensitivities(data)) {
            append_bits(line, s.low_figure);
            append_bits(line, s.low_growth);
            append_bits(line, s.high_figure);
            append_bits(line, s.high_growth);
            append_bits(line, s.elasticity);
            append_none(line, s.none);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace merivs::what_if_records
