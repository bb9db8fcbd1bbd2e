#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/growth.h"
#include "analysis/input_rules.h"
#include "analysis/levers.h"
#include "analysis/sensitivity.h"
#include "analysis/what_if_inputs.h"
#include "support/report_example.h"

// The figures themselves are checked bit for bit against exact rational
// arithmetic in tests/what_if/what_if_check.py; these tests hold what a
// reader of the outputs relies on.

namespace merivs {
namespace {

using testing::three_category_analysis;

AnalysisData computed_example() {
    AnalysisData data = three_category_analysis();
    EXPECT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    return data;
}

TEST(Levers, EachReachesTheTargetOrSaysWhyNot) {
    const AnalysisData data = computed_example();
    const std::vector<Lever> levers = find_levers(data, 0.12f);
    ASSERT_EQ(levers.size(), 12u);  // six figures, then A's debt and rate, B's, C's
    EXPECT_EQ(levers[0].input.name(), "equity");
    EXPECT_EQ(levers[7].input.name(), "interest_rate_A");
    EXPECT_EQ(levers[10].input.name(), "debt_C");
    for (const Lever& lever : levers) {
        SCOPED_TRACE(lever.input.name());
        if (lever.none) {
            EXPECT_FALSE(lever.figure);
            continue;
        }
        ASSERT_TRUE(lever.growth);
        EXPECT_NEAR(*lever.growth, 0.12f, 1e-6f);
    }
    // Raising the tax rate from 0.34 to about 0.604 costs the 8 points.
    EXPECT_NEAR(*levers[1].figure, 1.0f - 0.12f / 0.19998f * 0.66f, 1e-4f);
}

TEST(Levers, NoneWhereTheGrowthRateCannotMove) {
    AnalysisData data = three_category_analysis();
    data.debt[2] = 0.0f;   // B's rate then does not matter
    data.tax_rate = 1.0f;  // nor anything but the tax rate
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    for (const Lever& lever : find_levers(data, 0.1f)) {
        SCOPED_TRACE(lever.input.name());
        if (lever.input.name() == "tax_rate") {
            EXPECT_FALSE(lever.none);
        } else {
            EXPECT_EQ(lever.none, WhatIfNone::kIndependent);
        }
    }
}

TEST(Sensitivity, ElasticitiesAndSwingOrder) {
    const AnalysisData data = computed_example();
    const std::vector<Sensitivity> sensitivities = find_sensitivities(data);
    ASSERT_EQ(sensitivities.size(), 12u);
    // The growth rate is proportional to the earnings kept, inversely to dividends.
    EXPECT_EQ(sensitivities[3].elasticity, 1.0f);
    EXPECT_EQ(sensitivities[2].elasticity, -1.0f);
    EXPECT_FLOAT_EQ(*sensitivities[1].elasticity, -0.34f / 0.66f);
    EXPECT_EQ(sensitivities[2].low_figure, 36.0f);
    EXPECT_EQ(sensitivities[2].high_figure, 44.0f);
    const std::vector<std::size_t> order = by_swing(sensitivities);
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_GE(sensitivities[order[i - 1]].swing(), sensitivities[order[i]].swing());
    // EBIT and the beginning assets move eoa, which every term carries; a
    // tenth less of a divisor weighs more than a tenth more.
    EXPECT_EQ(sensitivities[order[0]].input.name(), "beginning_assets");
    EXPECT_EQ(sensitivities[order[1]].input.name(), "ebit");
}

TEST(Scenario, SettingsAreReadAsDataEntryReadsFigures) {
    const ScenarioSetting tax = read_scenario_setting("tax_rate=0.3");
    EXPECT_EQ(tax.input.name(), "tax_rate");
    EXPECT_EQ(tax.figure, 0.3f);
    EXPECT_EQ(read_scenario_setting("debt_J= 1 000").figure, 1000.0f);

    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"tax_rate", "\"tax_rate\" is not NAME=FIGURE"},
        {"debt_K=5", "\"debt_K\" is not an input"},
        {"eoa=5", "\"eoa\" is not an input"},
        {"tax_rate=1.5", "tax_rate: 1.5 is above 1"},
        {"equity=1000000000", "equity: 1000000000 is above 999999999"},
        {"equity=many", "equity: \"many\" is not a figure"},
    };
    for (const auto& [text, message] : refused) {
        SCOPED_TRACE(text);
        try {
            read_scenario_setting(text);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
        }
    }
}

TEST(Scenario, ACategoryBeyondTheCountLeavesTheAnalysisAlone) {
    AnalysisData data = three_category_analysis();
    const std::vector<ScenarioSetting> settings{read_scenario_setting("equity=5"),
                                                read_scenario_setting("interest_rate_D=0.1")};
    EXPECT_EQ(apply_scenario(data, settings),
              "interest_rate_D is set, but the analysis has 3 categories");
    EXPECT_EQ(data.equity, 1000.0f);
    EXPECT_EQ(apply_scenario(data, {settings[0]}), std::nullopt);
    EXPECT_EQ(data.equity, 5.0f);
}

}  // namespace
}  // namespace merivs
