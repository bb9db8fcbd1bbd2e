/*
 * Runs analysis_warnings on a table of small records and compares the complete list of warnings,
 * wording and order included. Each record is built from the inputs the warnings depend on here:
 * debts, equity, beginning assets and dividends.
 */
#include "batch/analysis_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_data.h"

namespace merivs {
namespace {

struct Inputs {
    std::vector<float> debts;
    float equity;
    float assets;
    float dividends;
};

AnalysisData record(const Inputs& in) {
    AnalysisData data;
    init_analysis_data(data);
    // Sizes the tables, so it must come before the debts are stored.
    data.set_category_count(static_cast<float>(in.debts.size()));
    // Only the single debts are stored, not their total, so the sum in a warning has to come from
    // them.
    for (std::size_t i = 1; i <= in.debts.size(); ++i) data.debt[i] = in.debts[i - 1];
    data.equity = in.equity;
    data.beginning_assets = in.assets;
    data.dividends = in.dividends;
    data.earnings_after_dividends = 60;
    data.ebit = 150;
    return data;
}

struct Case {
    const char* name;
    Inputs inputs;
    std::vector<std::string> warnings;
};

const std::string kSubstitute = " is 0: the calculation divides by 1E-7 in its place";

TEST(AnalysisWarnings, Table) {
    // In the case that is 256 off, a millionth of 200 million is about 200, so the difference just
    // exceeds it. -0.0f counts as zero, not as negative equity. Two debts of -3e38 add up to
    // -6e38, which a float can't hold, yet the message must show that sum.
    const Case cases[] = {
        {"consistent", {{100, 200, 300}, 400, 1000, 40}, {}},
        // 0.1 + 0.2 in float is not 0.3 in float; typed cents do not warn.
        {"cents rounded in float", {{0.1f, 0.2f}, 1000, 1000.3f, 40}, {}},
        // Near a billion floats lie 64 apart, so the typed figures can miss by tens.
        {"large figures rounded",
         {{123456789.0f, 234567891.0f}, 345678912.0f, 703703592.0f, 40},
         {}},
        {"a cent off",
         {{100, 200, 300}, 400, 1000.02f, 40},
         {"beginning assets (1000.02) differ from equity plus total debt (1000); "
          "the growth formula assumes they are equal"}},
        // The tolerance grows with the figures, but by a millionth only.
        {"large figures 256 off",
         {{1e8f}, 1e8f, 200000256.0f, 40},
         {"beginning assets (200000256) differ from equity plus total debt (2e+08); "
          "the growth formula assumes they are equal"}},
        {"zero divisors",
         {{0}, -0.0f, 0, 0},
         {"beginning assets" + kSubstitute, "equity" + kSubstitute, "dividends" + kSubstitute}},
        {"negative equity", {{1500}, -500, 1000, 40}, {"equity is negative (-500)"}},
        {"sum beyond the float range",
         {{-3e38f, -3e38f}, 0, 0, 40},
         {"beginning assets (0) differ from equity plus total debt (-6e+38); "
          "the growth formula assumes they are equal",
          "beginning assets" + kSubstitute, "equity" + kSubstitute}},
    };
    for (const Case& c : cases) {
        // An extra, missing or reordered warning fails too.
        EXPECT_EQ(analysis_warnings(record(c.inputs)), c.warnings) << c.name;
    }
}

}  // namespace
}  // namespace merivs
