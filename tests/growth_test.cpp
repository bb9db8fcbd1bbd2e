/*
 * These tests fill a record, run the growth calculation on it and check the stored results, mostly
 * bit for bit. Expected values are worked out in double and narrowed to float after each step,
 * because the calculation rounds every stored step; the final product of three factors is the
 * exception and is rounded just once. The in-place, scratch-record and record-to-record forms must
 * agree with one another. On overflow, the results already in the record have to survive.
 */
#include "analysis/growth.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "analysis/analysis_data.h"
#include "support/record_figures.h"
#include "support/report_example.h"

namespace merivs {
namespace {

// Comparing bits tells 0.0 from -0.0, which a plain float comparison treats as equal.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// One step of single-precision arithmetic worked out in double and rounded
// to float: exact for a single +, -, * or / of two floats.
float in_float(double exact) {
    // Double's 53 significant bits exceed twice float's 24 plus 2, so rounding first to double and
    // then to float gives the same result as rounding once.
    return static_cast<float>(exact);
}

// The product r * a * e rounded once to float, from its exact value.
float exactly_rounded_product(float r, float a, float e) {
    const double ra = static_cast<double>(r) * a;  // 48 significant bits: exact
    const double hi = ra * e;
    // The fused multiply-add yields what rounding hi lost, so hi + lo is the exact product.
    const double lo = std::fma(ra, e, -hi);
    float nearest = static_cast<float>(hi);
    // When lo is zero, hi is exact and the cast alone is right, ties included.
    if (lo != 0.0) {
        // Only a hi that lies exactly halfway between two floats can round the wrong way.
        const float other = std::nextafter(nearest, hi > nearest ? INFINITY : -INFINITY);
        // The cast settles a tie by going to the even neighbour, but lo shows on which side of the
        // tie the exact product lies. A positive lo calls for the larger neighbour, a negative one
        // for the smaller.
        if (hi != nearest && hi - nearest == other - hi && (lo > 0) == (other > nearest))
            nearest = other;
    }
    return nearest;
}

// Categories are numbered from 1, so slot 0 is left alone. The count comes from the debts, so both
// lists should have the same length. Fields not set here keep their defaults, and tests add only
// the figures they need.
AnalysisData with_categories(std::initializer_list<float> debts,
                             std::initializer_list<float> rates) {
    AnalysisData data;
    data.set_category_count(static_cast<float>(debts.size()));
    int i = 1;
    for (float d : debts) data.debt[i++] = d;
    i = 1;
    for (float r : rates) data.interest_rate[i++] = r;
    return data;
}

TEST(Growth, ThreeCategoryExample) {
    AnalysisData data = testing::three_category_inputs();
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);

    EXPECT_FLOAT_EQ(data.eoa, 0.15f);
    EXPECT_FLOAT_EQ(data.total_debt, 600.0f);
    EXPECT_FLOAT_EQ(data.total_debt_to_equity, 0.6f);
    EXPECT_FLOAT_EQ(data.debt_to_equity[1], 0.1f);
    EXPECT_FLOAT_EQ(data.debt_to_equity[2], 0.2f);
    EXPECT_FLOAT_EQ(data.debt_to_equity[3], 0.3f);
    EXPECT_FLOAT_EQ(data.spread[1], 0.10f);
    EXPECT_FLOAT_EQ(data.spread[2], 0.09f);
    EXPECT_FLOAT_EQ(data.spread[3], 0.08f);
    EXPECT_FLOAT_EQ(data.leverage_term[1], 0.01f);
    EXPECT_FLOAT_EQ(data.leverage_term[2], 0.018f);
    EXPECT_FLOAT_EQ(data.leverage_term[3], 0.024f);
    EXPECT_FLOAT_EQ(data.leverage_sum, 0.052f);
    EXPECT_FLOAT_EQ(data.retention_ratio, 1.5f);
    // By hand: 1.5 x 0.66 x (0.15 + 0.052) = 0.19998.
    EXPECT_NEAR(data.growth_rate, 0.19998f, 1e-6f);
}

TEST(Growth, EveryStepIsRoundedToFloatAsStored) {
    const AnalysisData in = testing::three_category_inputs();
    AnalysisData data = in;
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);

    // Widening one operand makes the division run in double. The narrowed result feeds the later
    // steps, so its rounding error is carried along just as in the record.
    const float eoa = in_float(double{in.ebit} / in.beginning_assets);
    float total = 0.0f;
    float sum = 0.0f;
    for (int i = 1; i <= 3; ++i) {
        total = in_float(double{in.debt[i]} + total);
        const float dte = in_float(double{in.debt[i]} / in.equity);
        const float spread = in_float(double{eoa} - in.interest_rate[i]);
        const float term = in_float(double{dte} * spread);
        // The first term is taken as it is instead of being added to zero, since 0.0 + -0.0 would
        // lose the sign of a negative zero.
        sum = i == 1 ? term : in_float(double{sum} + term);
        EXPECT_EQ(bits(data.debt_to_equity[i]), bits(dte)) << i;
        EXPECT_EQ(bits(data.spread[i]), bits(spread)) << i;
        EXPECT_EQ(bits(data.leverage_term[i]), bits(term)) << i;
    }
    const float retention = in_float(double{in.earnings_after_dividends} / in.dividends);
    const float after_tax = in_float(1.0 - in.tax_rate);
    // This sum is rounded before it enters the product; only the multiplications share one
    // rounding.
    const float eoa_plus_leverage = in_float(double{eoa} + sum);

    EXPECT_EQ(bits(data.eoa), bits(eoa));
    EXPECT_EQ(bits(data.total_debt), bits(total));
    EXPECT_EQ(bits(data.total_debt_to_equity), bits(in_float(double{total} / in.equity)));
    EXPECT_EQ(bits(data.leverage_sum), bits(sum));
    EXPECT_EQ(bits(data.retention_ratio), bits(retention));
    EXPECT_EQ(bits(data.growth_rate),
              bits(exactly_rounded_product(retention, after_tax, eoa_plus_leverage)));
}

TEST(Growth, GrowthProductIsRoundedOnceNotPerMultiplication) {
    // 1/3 * 0.93 * 0.15: rounding the first product to float changes the last bit.
    AnalysisData data = with_categories({0.0f}, {0.0f});
    // With no debt the leverage sum is zero, which leaves EOA, 0.15, as the third factor.
    data.ebit = 150.0f;
    data.beginning_assets = 1000.0f;
    data.equity = 1.0f;
    data.earnings_after_dividends = 1.0f;
    data.dividends = 3.0f;
    data.tax_rate = 0.07f;
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);

    const float r = data.retention_ratio;
    const float a = 1.0f - data.tax_rate;
    const float e = data.eoa;
    const float rounded_twice = (r * a) * e;
    EXPECT_EQ(bits(data.growth_rate), bits(exactly_rounded_product(r, a, e)));
    // Proves that the figures tell the two ways of rounding apart; without it the test could pass
    // for either.
    EXPECT_NE(bits(data.growth_rate), bits(rounded_twice));
}

TEST(Growth, GrowthProductMayPassBeyondTheFloatRangeOnTheWay) {
    // retention 3E38 times after-tax factor 1E9 only exists in extended precision.
    AnalysisData data = with_categories({0.0f}, {0.0f});
    // The retention ratio, 3E8 / 1E-30 = 3E38, still fits a float. Times 1E9 it is 3E47, which
    // does not, and EOA of 1E-20 brings the product back to 3E27.
    data.earnings_after_dividends = 3e8f;
    data.dividends = 1e-30f;
    // Chosen so that 1 minus the rate gives 1E9; the 1 is lost to rounding both times.
    data.tax_rate = 1.0f - 1e9f;
    data.ebit = 1e-20f;
    data.beginning_assets = 1.0f;
    data.equity = 1.0f;
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    EXPECT_EQ(bits(data.growth_rate),
              bits(exactly_rounded_product(data.retention_ratio, 1e9f, data.eoa)));
    EXPECT_NEAR(data.growth_rate, 3e27f, 1e22f);
}

TEST(Growth, ZeroDivisorsAreSubstitutedInTheRecord) {
    // Negative zero compares equal to zero and must get the same positive substitute, or the
    // quotients would change sign.
    for (float zero : {0.0f, -0.0f}) {
        AnalysisData data = with_categories({100.0f, 250.0f}, {0.0f, 0.0f});
        data.beginning_assets = zero;
        data.ebit = 5.0f;
        data.equity = zero;
        data.dividends = zero;
        data.earnings_after_dividends = 0.0f;
        data.tax_rate = 0.3f;
        ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);

        EXPECT_EQ(bits(ZERO_DIVISOR_SUBSTITUTE), 0x33D6BF95u);
        // The substitute is written back to the input fields themselves, so a caller sees it there
        // after the calculation.
        EXPECT_EQ(bits(data.beginning_assets), 0x33D6BF95u) << zero;
        EXPECT_EQ(bits(data.equity), 0x33D6BF95u) << zero;
        EXPECT_EQ(bits(data.dividends), 0x33D6BF95u) << zero;
        EXPECT_EQ(bits(data.eoa), bits(in_float(5.0 / ZERO_DIVISOR_SUBSTITUTE)));
        EXPECT_NEAR(data.eoa, 5.0e7f, 1.0f);
        EXPECT_EQ(bits(data.debt_to_equity[1]), bits(in_float(100.0 / ZERO_DIVISOR_SUBSTITUTE)));
        EXPECT_EQ(bits(data.debt_to_equity[2]), bits(in_float(250.0 / ZERO_DIVISOR_SUBSTITUTE)));
        // Zero earnings make the retention ratio zero, and with it the growth rate, however large
        // EOA and the leverage terms become. This also keeps the case clear of overflow.
        EXPECT_EQ(data.retention_ratio, 0.0f);
        EXPECT_EQ(data.growth_rate, 0.0f);
    }
}

TEST(Growth, OneCategory) {
    AnalysisData data = with_categories({420.0f}, {0.04f});
    data.equity = 1000.0f;
    data.ebit = 80.0f;
    data.beginning_assets = 1000.0f;
    data.dividends = 1.0f;
    data.earnings_after_dividends = 2.0f;
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    EXPECT_EQ(data.total_debt, data.debt[1]);
    EXPECT_EQ(bits(data.leverage_sum), bits(data.leverage_term[1]));
}

TEST(Growth, CategoriesInUseFollowTheRoundedCount) {
    // Halves round to the even number: 2.5 counts as 2 categories and 3.5 as 4, while 1.4 counts
    // as 1.
    const struct {
        float count;
        float total;
    } cases[] = {{2.5f, 3.0f}, {3.5f, 15.0f}, {1.4f, 1.0f}};
    for (const auto& c : cases) {
        AnalysisData data;
        data.set_category_count(c.count);
        // Every slot is filled, also beyond the count, with 1, 2, 4, 8 and so on. The total then
        // reveals which slots were added: 3 means the first two, 15 the first four.
        for (std::size_t i = 1; i < data.debt.size(); ++i)
            data.debt[i] = static_cast<float>(1 << (i - 1));
        data.equity = 1.0f;
        ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
        EXPECT_EQ(data.total_debt, c.total) << c.count;
        // The count is rounded only for use; the record keeps the value that was entered.
        EXPECT_EQ(data.category_count(), c.count);
    }
}

TEST(Growth, NegativeTaxRateIsUsedUnchanged) {
    AnalysisData data = with_categories({0.0f}, {0.0f});
    data.ebit = 100.0f;
    data.beginning_assets = 1000.0f;
    data.equity = 1.0f;
    data.dividends = 1.0f;
    data.earnings_after_dividends = 2.0f;
    data.tax_rate = -5.0f;
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    EXPECT_EQ(data.tax_rate, -5.0f);
    // Retention 2, after-tax factor 1 - (-5) = 6 and EOA 0.1 give 1.2.
    EXPECT_FLOAT_EQ(data.growth_rate, 2.0f * 6.0f * 0.1f);
}

TEST(Growth, OverflowLeavesTheRecordUntouched) {
    struct Case {
        const char* name;
        AnalysisData data;
    };
    // Overflows only in the last product: EOA, debt to equity and retention are each about 1E15,
    // so the leverage term is 1E30 and the growth rate would be 1E45.
    Case zero_divisors{"zero divisors and large amounts", with_categories({1e8f}, {0.0f})};
    zero_divisors.data.ebit = 1e8f;
    zero_divisors.data.earnings_after_dividends = 1e8f;

    // Each debt fits a float, but their total of -6E38 does not.
    Case negative_debts{"huge negative debts", with_categories({-3e38f, -3e38f}, {0.0f, 0.0f})};
    negative_debts.data.equity = 1.0f;
    negative_debts.data.beginning_assets = 1.0f;
    negative_debts.data.dividends = 1.0f;

    // EOA is 0, so the spread is 3E38, and multiplying it by a debt to equity of 1E9 overflows the
    // leverage term.
    Case negative_rate{"huge negative rate", with_categories({1e9f}, {-3e38f})};
    negative_rate.data.equity = 1.0f;
    negative_rate.data.beginning_assets = 1.0f;
    negative_rate.data.dividends = 1.0f;

    for (Case* c : {&zero_divisors, &negative_debts, &negative_rate}) {
        SCOPED_TRACE(c->name);
        // Results of an earlier calculation, which must survive.
        c->data.eoa = 0.25f;
        c->data.total_debt_to_equity = 1.5f;
        c->data.retention_ratio = 2.0f;
        c->data.growth_rate = 0.125f;
        c->data.debt_to_equity[1] = 0.75f;
        // Taken after the earlier results are planted, so the comparisons cover both inputs and
        // results, including divisors that must not be left substituted.
        const AnalysisData before = c->data;

        EXPECT_EQ(compute_growth(c->data), GrowthOutcome::kOverflow);
        testing::expect_same_figures(c->data, before);
        AnalysisData scratch = testing::three_category_inputs();
        // The scratch record starts with unrelated figures, which would show if any of them
        // reached the caller's record.
        EXPECT_EQ(compute_growth(c->data, scratch), GrowthOutcome::kOverflow);
        testing::expect_same_figures(c->data, before);
        // Computed from the record into another, that one ends up the record as it was.
        AnalysisData result = testing::three_category_inputs();
        EXPECT_EQ(compute_growth_from(c->data, result), GrowthOutcome::kOverflow);
        testing::expect_same_figures(result, before);
    }
}

TEST(Growth, ScratchRecordGivesTheSameResultsRecordAfterRecord) {
    AnalysisData one = with_categories({2e6f}, {0.07f});
    one.equity = 5e6f;
    one.beginning_assets = 7e6f;
    one.ebit = 9e5f;
    one.dividends = 1e5f;
    one.earnings_after_dividends = 3e5f;
    // Records of different sizes through one scratch record, and from one
    // into another, as batch mode computes row after row.
    AnalysisData scratch;
    // The one-category record follows a three-category one, so figures of categories 2 and 3 left
    // in the scratch record would show up in its results. The default record at the end checks the
    // same for an empty case.
    for (const AnalysisData& in : {testing::three_category_inputs(), one,
                                   testing::three_category_inputs(), AnalysisData{}}) {
        // Separate copies are needed because the calculation writes into the record it is given.
        AnalysisData alone = in;
        AnalysisData reused = in;
        ASSERT_EQ(compute_growth(alone), GrowthOutcome::kComputed);
        ASSERT_EQ(compute_growth(reused, scratch), GrowthOutcome::kComputed);
        testing::expect_same_figures(reused, alone);
        // Starts out filled, so any field that is not overwritten makes the comparison fail.
        AnalysisData result = testing::three_category_inputs();
        ASSERT_EQ(compute_growth_from(in, result), GrowthOutcome::kComputed);
        testing::expect_same_figures(result, alone);
    }
}

}  // namespace
}  // namespace merivs
