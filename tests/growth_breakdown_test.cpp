#include "analysis/growth_breakdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/growth.h"
#include "support/report_example.h"

namespace merivs {
namespace {

using testing::three_category_analysis;

struct Debt {
    float amount;
    float rate;
};

// The figures that matter for extreme cases; everything else 0.
AnalysisData computed(std::vector<Debt> debts, float equity, float ebit, float assets,
                      float dividends, float earnings_after_dividends) {
    AnalysisData data;
    init_analysis_data(data);
    data.set_category_count(static_cast<float>(debts.size()));
    for (std::size_t i = 1; i <= debts.size(); ++i) {
        data.debt[i] = debts[i - 1].amount;
        data.interest_rate[i] = debts[i - 1].rate;
    }
    data.equity = equity;
    data.ebit = ebit;
    data.beginning_assets = assets;
    data.dividends = dividends;
    data.earnings_after_dividends = earnings_after_dividends;
    EXPECT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    return data;
}

// The terms must add up to the growth rate, up to the rounding of each to
// float: a few units in the last place of the largest.
void expect_terms_add_up(const AnalysisData& data, const GrowthBreakdown& b) {
    ASSERT_TRUE(b.base_term);
    double sum = *b.base_term;
    float largest = std::fabs(*b.base_term);
    for (const GrowthBreakdown::Category& c : b.categories) {
        ASSERT_TRUE(c.term);
        sum += *c.term;
        largest = std::max(largest, std::fabs(*c.term));
    }
    const double ulp = std::nextafter(largest, INFINITY) - largest;
    EXPECT_NEAR(sum, data.growth_rate, 4 * ulp);
}

TEST(GrowthBreakdown, ThreeCategoryTermsAndSharesMakeUpTheGrowthRate) {
    const AnalysisData data = three_category_analysis();
    const GrowthBreakdown b = break_down_growth(data);

    ASSERT_EQ(b.categories.size(), 3u);
    expect_terms_add_up(data, b);
    // 0.66 x 1.5 x (0.15, 0.01, 0.018, 0.024)
    EXPECT_FLOAT_EQ(*b.base_term, 0.1485f);
    EXPECT_FLOAT_EQ(*b.categories[0].term, 0.0099f);
    EXPECT_FLOAT_EQ(*b.categories[1].term, 0.01782f);
    EXPECT_FLOAT_EQ(*b.categories[2].term, 0.02376f);

    double shares = *b.base_share;
    for (const GrowthBreakdown::Category& c : b.categories) {
        ASSERT_TRUE(c.share);
        shares += *c.share;
        EXPECT_FALSE(c.rate_above_eoa);
    }
    EXPECT_NEAR(shares, 1.0, 1e-6);
    EXPECT_NEAR(*b.base_share, 0.1485 / 0.19998, 1e-6);
    EXPECT_EQ(b.categories[2].category, 3);
    EXPECT_EQ(b.break_even_rate, data.eoa);

    // b = 60 / 100; 0.6 x 0.66 x 0.202
    EXPECT_FLOAT_EQ(*b.textbook_retention, 0.6f);
    EXPECT_FLOAT_EQ(*b.textbook_growth_rate, 0.079992f);
    EXPECT_FLOAT_EQ(*b.growth_ratio, 2.5f);
}

TEST(GrowthBreakdown, RateAboveEoaMarksTheCategoryAndLowersGrowth) {
    AnalysisData data = three_category_analysis();
    data.interest_rate[2] = 0.2f;
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    const GrowthBreakdown b = break_down_growth(data);

    EXPECT_FALSE(b.categories[0].rate_above_eoa);
    EXPECT_TRUE(b.categories[1].rate_above_eoa);
    EXPECT_LT(*b.categories[1].term, 0.0f);
    EXPECT_LT(*b.categories[1].share, 0.0f);
    // A rate equal to EOA neither adds nor takes away, and is not marked.
    data.interest_rate[3] = data.eoa;
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    const GrowthBreakdown at_break_even = break_down_growth(data);
    EXPECT_FALSE(at_break_even.categories[2].rate_above_eoa);
    EXPECT_EQ(*at_break_even.categories[2].term, 0.0f);
    expect_terms_add_up(data, at_break_even);
}

TEST(GrowthBreakdown, ZeroGrowthHasNoShares) {
    // No earnings after dividends: retention ratio and growth rate are 0.
    AnalysisData data = three_category_analysis();
    data.earnings_after_dividends = 0;
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    const GrowthBreakdown b = break_down_growth(data);

    EXPECT_EQ(*b.base_term, 0.0f);
    EXPECT_FALSE(b.base_share);
    for (const GrowthBreakdown::Category& c : b.categories) EXPECT_FALSE(c.share);
    EXPECT_EQ(*b.textbook_retention, 0.0f);
    EXPECT_EQ(*b.textbook_growth_rate, 0.0f);
    EXPECT_FALSE(b.growth_ratio);
}

TEST(GrowthBreakdown, NoTextbookFiguresWhenEarningsAndDividendsAddUpToZero) {
    AnalysisData data = three_category_analysis();
    data.earnings_after_dividends = -40;
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    const GrowthBreakdown b = break_down_growth(data);

    EXPECT_FALSE(b.textbook_retention);
    EXPECT_FALSE(b.textbook_growth_rate);
    EXPECT_FALSE(b.growth_ratio);
    expect_terms_add_up(data, b);
}

TEST(GrowthBreakdown, SubstituteDivisorsWithLargeAmountsStayInRange) {
    // The overflowing case of the calculation (EBIT, debt and earnings after
    // dividends of 1E8 over divisors of 1E-7) with earnings after dividends
    // of 1, so that the growth rate, about 1E37, stays in range.
    const AnalysisData data = computed({{1e8f, 0}}, 0, 1e8f, 0, 0, 1);
    const GrowthBreakdown b = break_down_growth(data);

    expect_terms_add_up(data, b);
    EXPECT_NEAR(*b.categories[0].share, 1.0f, 1e-6f);
    EXPECT_NEAR(*b.base_share, 1e-15f, 1e-17f);
    EXPECT_FLOAT_EQ(*b.textbook_retention, 1.0f);
    EXPECT_NEAR(*b.growth_ratio, 1e7f, 1e1f);
}

TEST(GrowthBreakdown, TermsBeyondTheFloatRangeAreNone) {
    // Leverage terms of +1E30 and -1E30 cancel: the growth rate is about
    // 1E15 x 1E15, but each category's term about 1E15 x 1E30.
    const AnalysisData cancelling = computed({{1e8f, 0}, {-1e8f, 0}}, 0, 1e8f, 0, 0, 1e8f);
    const GrowthBreakdown c = break_down_growth(cancelling);
    ASSERT_TRUE(std::isfinite(cancelling.growth_rate));
    EXPECT_FLOAT_EQ(*c.base_share, 1.0f);
    for (const GrowthBreakdown::Category& category : c.categories) {
        EXPECT_FALSE(category.term);
        EXPECT_FALSE(category.share);
    }

    // EOA 10 and a leverage term of -10 give a growth rate of 0 from a
    // retention ratio of -3E38; the base term would be -3E39.
    const AnalysisData base = computed({{-1000, 0}}, 1000, 10000, 1000, 1, -3e38f);
    const GrowthBreakdown b = break_down_growth(base);
    ASSERT_EQ(base.growth_rate, 0.0f);
    EXPECT_FALSE(b.base_term);
    EXPECT_FALSE(b.categories[0].term);
    EXPECT_FLOAT_EQ(*b.textbook_retention, 1.0f);
    EXPECT_EQ(*b.textbook_growth_rate, 0.0f);
    EXPECT_FALSE(b.growth_ratio);
}

}  // namespace
}  // namespace merivs
