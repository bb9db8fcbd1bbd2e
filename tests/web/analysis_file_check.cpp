// Analysis files written and read again where this is built (under Node.js
// for the browser edition, whose C library writes and reads the figures):
// exit status 0 when 10 000 random records and the edges of the figures'
// range read back to the same bits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "analysis/analysis_file.h"
#include "analysis/analysis_file_writer.h"
#include "analysis/figure_fields.h"
#include "analysis/figure_limits.h"

namespace {

using namespace merivs;

bool same(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool reads_back(const AnalysisData& data) {
    const AnalysisFile file = parse_analysis_file(analysis_file_text(data, {}));
    if (!same(file.data.category_count(), data.category_count())) return false;
    for (const ScalarField& field : kScalarFields)
        if (field.input() && !same(file.data.*field.member, data.*field.member)) return false;
    for (const Category c : data.categories())
        if (!same(file.data.debt[c.index()], data.debt[c.index()]) ||
            !same(file.data.interest_rate[c.index()], data.interest_rate[c.index()]))
            return false;
    return true;
}

// A figure data entry accepts, from any part of the range.
float random_figure(std::mt19937& random, FigureRole role) {
    for (;;) {
        const auto bits = static_cast<std::uint32_t>(random());
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        if (role == FigureRole::kAmount && amount_refused(value)) continue;
        if (role == FigureRole::kRate && rate_refused(value)) continue;
        return value;
    }
}

}  // namespace

int main() {
    std::mt19937 random(20);
    int failed = 0;
    const float edges[] = {0.0f,
                           -0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::min(),
                           -std::numeric_limits<float>::max(),
                           999'999'936.0f,
                           0.1f,
                           1e-7f};
    for (int i = 0; i < 10'000 + static_cast<int>(std::size(edges)); ++i) {
        AnalysisData data;
        data.set_category_count(static_cast<float>(1 + random() % 10));
        for (const Category c : data.categories()) {
            data.debt[c.index()] = random_figure(random, FigureRole::kAmount);
            data.interest_rate[c.index()] = random_figure(random, FigureRole::kRate);
        }
        for (const ScalarField& field : kScalarFields)
            if (field.input()) data.*field.member = random_figure(random, field.role);
        if (i >= 10'000) data.equity = data.debt[1] = edges[i - 10'000];
        if (!reads_back(data)) ++failed;
    }
    std::printf("analysis files: %d of %zu records did not read back\n", failed,
                10'000 + std::size(edges));
    return failed == 0 ? 0 : 1;
}
