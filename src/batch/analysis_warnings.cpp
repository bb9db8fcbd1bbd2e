#include "batch/analysis_warnings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string_view>

#include "analysis/analysis_data.h"
#include "toolkit/figure_text.h"

namespace merivs {

namespace {

// Typed figures carry float rounding of up to half a unit in the last place,
// about 6E-8 of their size each; a cent and a millionth of the largest figure
// lie well above what a dozen of them can add up to.
constexpr double kCentTolerance = 0.005;
constexpr double kRelativeTolerance = 1e-6;

// A sum of typed figures can leave the float range, though none of them does.
std::string sum_text(double sum) {
    if (std::fabs(sum) <= std::numeric_limits<float>::max())
        return figure_text(static_cast<float>(sum));
    // As many digits as a float has.
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.7g", sum);
    return buffer.data();
}

std::string zero_divisor(std::string_view figure) {
    return std::string(figure) + " is 0: the calculation divides by 1E-7 in its place";
}

}  // namespace

std::vector<std::string> analysis_warnings(const AnalysisData& inputs) {
    std::vector<std::string> warnings;

    // Summed in double so that only the typed figures' own rounding remains.
    double equity_and_debt = inputs.equity;
    double largest = std::max(std::fabs(inputs.equity), std::fabs(inputs.beginning_assets));
    for (const Category c : inputs.categories()) {
        const float debt = inputs.debt[c.index()];
        equity_and_debt += debt;
        largest = std::max(largest, static_cast<double>(std::fabs(debt)));
    }
    if (std::fabs(inputs.beginning_assets - equity_and_debt) >
        kCentTolerance + kRelativeTolerance * largest) {
        warnings.push_back("beginning assets (" + figure_text(inputs.beginning_assets) +
                           ") differ from equity plus total debt (" + sum_text(equity_and_debt) +
                           "); the growth formula assumes they are equal");
    }

    // The order in which the calculation meets the divisors.
    if (inputs.beginning_assets == 0.0f) warnings.push_back(zero_divisor("beginning assets"));
    if (inputs.equity == 0.0f) warnings.push_back(zero_divisor("equity"));
    if (inputs.equity < 0.0f)
        warnings.push_back("equity is negative (" + figure_text(inputs.equity) + ")");
    if (inputs.dividends == 0.0f) warnings.push_back(zero_divisor("dividends"));
    return warnings;
}

}  // namespace merivs
