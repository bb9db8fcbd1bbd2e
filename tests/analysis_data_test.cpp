#include "analysis/analysis_data.h"

#include <gtest/gtest.h>

namespace merivs {
namespace {

std::vector<const std::vector<float>*> tables(const AnalysisData& data) {
    return {&data.debt, &data.interest_rate, &data.debt_to_equity, &data.spread,
            &data.leverage_term};
}

TEST(AnalysisData, StartsEmptyWithTablesOfTwentyOneEntries) {
    AnalysisData data;
    data.equity = 5.0f;
    data.growth_rate = 1.0f;
    data.debt.assign(3, 7.0f);
    init_analysis_data(data);

    EXPECT_EQ(data.category_count, 0.0f);
    EXPECT_EQ(data.equity, 0.0f);
    EXPECT_EQ(data.growth_rate, 0.0f);
    EXPECT_EQ(category_limit(data), 0);
    for (const auto* table : tables(data)) EXPECT_EQ(*table, std::vector<float>(21, 0.0f));
}

TEST(AnalysisData, ResizeDiscardsEveryTableAndKeepsTheScalars) {
    AnalysisData data;
    init_analysis_data(data);
    data.debt[1] = 100.0f;
    data.interest_rate[4] = 0.5f;
    data.leverage_term[2] = 3.0f;
    data.equity = 1000.0f;
    data.growth_rate = 0.2f;
    data.category_count = 2.5f;

    resize_category_tables(data);

    for (const auto* table : tables(data)) EXPECT_EQ(*table, std::vector<float>(3, 0.0f));
    EXPECT_EQ(data.equity, 1000.0f);
    EXPECT_EQ(data.growth_rate, 0.2f);
    EXPECT_EQ(data.category_count, 2.5f);
}

TEST(AnalysisData, CategoryLimitRoundsHalvesToEven) {
    const struct {
        float count;
        int limit;
    } cases[] = {{0.0f, 0}, {1.0f, 1}, {1.4f, 1},  {1.5f, 2},  {2.5f, 2},
                 {3.5f, 4}, {1.3f, 1}, {9.5f, 10}, {10.0f, 10}};
    for (const auto& c : cases) {
        AnalysisData data;
        data.category_count = c.count;
        EXPECT_EQ(category_limit(data), c.limit) << c.count;
    }
}

TEST(AnalysisData, CategoryLettersRunFromAToJ) {
    EXPECT_EQ(category_letter(1), 'A');
    EXPECT_EQ(category_letter(2), 'B');
    EXPECT_EQ(category_letter(10), 'J');
}

}  // namespace
}  // namespace merivs
