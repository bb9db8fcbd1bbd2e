/*
 * Checks how an analysis record sizes its tables from the category count and how categories map to
 * numbers, indexes and letters. Category numbers start at 1, so a table has one entry more than
 * the highest category number.
 */
#include "analysis/analysis_data.h"

#include <gtest/gtest.h>

#include <string>

namespace merivs {
namespace {

// The pointers lead into `data`, which must outlive the returned vector.
std::vector<const std::vector<float>*> tables(const AnalysisData& data) {
    return {&data.debt, &data.interest_rate, &data.debt_to_equity, &data.spread,
            &data.leverage_term};
}

// Joins the letters of a category range and checks on the way that each index equals the
// category's number.
std::string letters(const auto& categories) {
    std::string text;
    for (const Category c : categories) {
        EXPECT_EQ(c.index(), static_cast<std::size_t>(c.number));
        text += c.letter;
    }
    return text;
}

TEST(AnalysisData, StartsEmptyWithTablesOfTwentyOneEntries) {
    AnalysisData data;
    data.equity = 5.0f;
    data.growth_rate = 1.0f;
    data.set_category_count(3.0f);
    init_analysis_data(data);

    // A used record after the reset and a newly made one must look the same.
    for (const AnalysisData& fresh : {data, AnalysisData{}}) {
        EXPECT_EQ(fresh.category_count(), 0.0f);
        EXPECT_EQ(fresh.equity, 0.0f);
        EXPECT_EQ(fresh.growth_rate, 0.0f);
        EXPECT_EQ(category_limit(fresh), 0);
        EXPECT_EQ(letters(fresh.categories()), "");
        for (const auto* table : tables(fresh)) EXPECT_EQ(*table, std::vector<float>(21, 0.0f));
    }
}

TEST(AnalysisData, SettingTheCountRecreatesEveryTableAndKeepsTheScalars) {
    AnalysisData data;
    data.debt[1] = 100.0f;
    data.interest_rate[4] = 0.5f;
    data.leverage_term[2] = 3.0f;
    data.equity = 1000.0f;
    data.growth_rate = 0.2f;

    data.set_category_count(2.5f);

    // 2.5 rounds to 2 categories, hence 3 entries, and the 100 stored in debt[1] is gone.
    for (const auto* table : tables(data)) EXPECT_EQ(*table, std::vector<float>(3, 0.0f));
    EXPECT_EQ(data.equity, 1000.0f);
    EXPECT_EQ(data.growth_rate, 0.2f);
    EXPECT_EQ(data.category_count(), 2.5f);
}

TEST(AnalysisData, CategoriesFollowTheCountRoundedHalvesToEven) {
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2, while 3.5 gives 4.
    const struct {
        float count;
        int limit;
        std::string letters;
    } cases[] = {{0.0f, 0, ""},   {1.0f, 1, "A"},           {1.4f, 1, "A"},
                 {1.5f, 2, "AB"}, {2.5f, 2, "AB"},          {3.5f, 4, "ABCD"},
                 {1.3f, 1, "A"},  {9.5f, 10, "ABCDEFGHIJ"}, {10.0f, 10, "ABCDEFGHIJ"}};
    for (const auto& c : cases) {
        AnalysisData data;
        data.set_category_count(c.count);
        EXPECT_EQ(category_limit(data), c.limit) << c.count;
        EXPECT_EQ(letters(data.categories()), c.letters) << c.count;
        // Category 1 keeps its entries for the reports, whatever the count.
        EXPECT_EQ(data.debt.size(), static_cast<std::size_t>(std::max(c.limit, 1)) + 1) << c.count;
    }
}

TEST(AnalysisData, CategoryLettersRunFromAToJ) {
    EXPECT_EQ(category_letter(1), 'A');
    EXPECT_EQ(category_letter(2), 'B');
    EXPECT_EQ(category_letter(10), 'J');
    EXPECT_EQ(letters(categories_up_to(3)), "ABC");
    // Dropping the first category of one or of none must leave an empty range.
    EXPECT_EQ(letters(categories_up_to(3).without_first()), "BC");
    EXPECT_EQ(letters(categories_up_to(1).without_first()), "");
    EXPECT_EQ(letters(categories_up_to(0).without_first()), "");
}

}  // namespace
}  // namespace merivs
