/*
 * Runs each formula in exact and bounded arithmetic side by side and requires the bounded answer,
 * where one is given, to match the exact one to the bit. Random formulas and chosen edge cases
 * exercise the pair, and one check holds the tenths rounding to the exact ratio. The last test
 * moves up to levers and sensitivities, on a record whose growth is exactly zero, where the reason
 * for having no answer must come out right. The exact number is the reference throughout, so a
 * mismatch is reported against it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/bounded_number.h"
#include "analysis/exact_number.h"
#include "analysis/float_rounding.h"
#include "analysis/growth.h"
#include "analysis/levers.h"
#include "analysis/sensitivity.h"
#include "support/report_example.h"

// The bounded arithmetic decides the levers and sensitivities wherever it
// can; wherever it does, it must give the exact rational's float to the bit,
// and it must say so where it cannot.

namespace merivs {
namespace {

// Floats are compared as bit patterns because == would accept -0.0 for 0.0.
std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The same value in both arithmetics.
struct Both {
    ExactNumber exact;
    BoundedNumber bounded;
};

Both of(float value) {
    return {ExactNumber(value), BoundedNumber(value)};
}

// Each operator applies the same step to both halves, so the two numbers have been through the
// same formula when they are compared.
Both operator+(const Both& a, const Both& b) {
    return {a.exact + b.exact, a.bounded + b.bounded};
}
Both operator-(const Both& a, const Both& b) {
    return {a.exact - b.exact, a.bounded - b.bounded};
}
Both operator*(const Both& a, const Both& b) {
    return {a.exact * b.exact, a.bounded * b.bounded};
}
Both operator/(const Both& a, const Both& b) {
    return {a.exact / b.exact, a.bounded / b.bounded};
}

// Whatever the bounded number tells agrees with the exact one; returns
// whether it told the float.
bool expect_agrees(const Both& n) {
    // An empty optional means undecided, which is no failure here. Zero and the float are asked
    // for separately, since one may be known without the other.
    if (const std::optional<bool> zero = n.bounded.is_zero()) {
        EXPECT_EQ(*zero, n.exact.is_zero());
    }
    const std::optional<float> told = n.bounded.to_float();
    if (told) {
        EXPECT_EQ(bits(*told), bits(n.exact.to_float()))
            << *told << " where the exact number rounds to " << n.exact.to_float();
    }
    return told.has_value();
}

float random_float(std::mt19937& random, int lowest_exponent, int highest_exponent) {
    // A significand below 2^24 fits a float exactly, and so does its product with the powers used
    // here. Exponents -149 to 104 span the finite range: 1 x 2^-149 is the smallest subnormal and
    // (2^24 - 1) x 2^104 the largest float.
    std::uniform_int_distribution<std::uint32_t> significand(0, (1u << 24) - 1);
    std::uniform_int_distribution<int> exponent(lowest_exponent, highest_exponent);
    const float magnitude = std::ldexp(static_cast<float>(significand(random)), exponent(random));
    return random() % 2 == 0 ? magnitude : -magnitude;
}

TEST(BoundedNumber, TellsTheExactFloatOrNothingOverRandomFormulas) {
    std::mt19937 random(11);
    // Figures as companies have them, where nearly every result is told (not
    // those that cancel to 0 or meet a tie), and then across the float's range.
    for (const auto& [lowest, highest] : {std::pair{-40, 8}, std::pair{-149, 104}}) {
        SCOPED_TRACE(lowest);
        int told = 0;
        int worked = 0;
        for (int formula = 0; formula < 3000; ++formula) {
            std::vector<Both> pool;
            for (int i = 0; i < 4; ++i) pool.push_back(of(random_float(random, lowest, highest)));
            pool.push_back(of(0.0f));
            pool.push_back(of(1.0f));
            for (int step = 0; step < 6; ++step) {
                // These refer into the pool, and push_back may move its elements, so the result is
                // a separate value and is added last.
                const Both& a = pool[random() % pool.size()];
                const Both& b = pool[random() % pool.size()];
                Both result;
                switch (random() % 4) {
                    case 0:
                        result = a + b;
                        break;
                    case 1:
                        result = a - b;
                        break;
                    case 2:
                        result = a * b;
                        break;
                    default:
                        // The exact half decides, as the bounded one may not know. A skipped step
                        // counts neither as worked nor as told.
                        if (b.exact.is_zero()) continue;
                        result = a / b;
                }
                told += expect_agrees(result) ? 1 : 0;
                ++worked;
                pool.push_back(result);
            }
        }
        // Agreement alone would pass if nothing were ever told, so the usual sizes also need a
        // high share of answers: with all 18000 steps worked, more than 17100.
        if (lowest == -40) {
            EXPECT_GT(told, worked * 95 / 100);
        }
    }
}

TEST(BoundedNumber, EdgesAreToldAsTheExactNumberRoundsThemOrNotAtAll) {
    const float smallest = std::numeric_limits<float>::denorm_min();
    const float largest = std::numeric_limits<float>::max();
    struct Case {
        std::string name;
        std::function<Both()> formula;
        bool told;
    };
    // From 2^24 up floats are 2 apart, so 16777217 lies midway between 16777216 and 16777218, and
    // a further 1/1024 settles it upward. Near zero the step is 2^-149: half of it is a tie with
    // 0, three quarters rounds up to it.
    const std::vector<Case> cases = {
        {"an exact difference of 0", [] { return of(0.25f) - of(0.25f); }, true},
        {"0 times a rounded quotient", [] { return of(0.0f) * (of(1.0f) / of(3.0f)); }, true},
        {"a third times 3 less 1: 0, but not as doubles",
         [] { return of(1.0f) / of(3.0f) * of(3.0f) - of(1.0f); }, false},
        {"halfway between two floats", [] { return of(16777216.0f) + of(1.0f); }, false},
        {"just above halfway", [] { return of(16777216.0f) + of(1.0f) + of(1.0f / 1024); }, true},
        {"halfway below the smallest subnormal", [&] { return of(smallest) * of(0.5f); }, false},
        {"three quarters of the smallest subnormal", [&] { return of(smallest) * of(0.75f); },
         true},
        {"a negative product below every float: -0",
         [] { return of(-1e-30f) * of(1e-30f) * of(1e-30f); }, true},
        {"beyond the float range: an infinity", [&] { return of(largest) * of(2.0f); }, true},
        {"beyond the range bounded doubles keep",
         [&] {
             // Seven factors of 2^-149 make 2^-1043, below the smallest normal double, 2^-1022.
             Both n = of(smallest);
             for (int i = 0; i < 6; ++i) n = n * of(smallest);
             return n;
         },
         false},
        {"divided by a number whose sign is unknown",
         [] { return of(1.0f) / (of(1.0f) / of(3.0f) * of(3.0f) - of(1.0f)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Both n = c.formula();
        // Checked both ways: an answer where none is expected fails too.
        EXPECT_EQ(expect_agrees(n), c.told);
    }
    EXPECT_EQ(bits(*(of(0.25f) - of(0.25f)).bounded.to_float()), bits(0.0f));
    EXPECT_EQ(*(of(0.25f) - of(0.25f)).bounded.is_zero(), true);
    // This tests that the optional is empty, not that it holds false.
    EXPECT_FALSE((of(1.0f) / of(3.0f) * of(3.0f) - of(1.0f)).bounded.is_zero());
}

TEST(TenthsOf, RoundsAsTheExactRatioDoes) {
    std::mt19937 random(5);
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max(),
                                 0.3f,
                                 0.0416f,
                                 1000000.0f};
    for (int i = 0; i < 20000; ++i) {
        // For example, 16777205 = 5 x 3355441, and nine tenths of it is 15099484.5, midway between
        // two floats that are 1 apart. The factor stays below 3355443 so that five times it is
        // still exact in 24 bits.
        float value = random_float(random, -149, 104);
        // A significand that 5 divides: a tie between two floats is then likely.
        if (i % 2 == 0) value = std::ldexp(5.0f * static_cast<float>(random() % 3355443), -40);
        values.push_back(value);
    }
    for (const float value : values) {
        for (const std::uint64_t tenths : {9u, 11u}) {
            const float exact =
                (ExactNumber(value) * ExactNumber::integer(static_cast<std::int64_t>(tenths)) /
                 ExactNumber::integer(10))
                    .to_float();
            ASSERT_EQ(bits(tenths_of(value, tenths)), bits(exact)) << value << " x " << tenths;
        }
    }
}

// eoa = 1 / 4 and A's rate 1 / 2 with equal debt and equity: eoa + leverage
// sum is exactly 0, which doubles cannot tell from a tiny number.
AnalysisData growth_exactly_zero() {
    // In figures: 1/4 + (1/4 - 1/2) x 1/1 = 0. The other two debts are cleared so that they add
    // nothing.
    AnalysisData data = testing::three_category_analysis();
    data.equity = 1.0f;
    data.ebit = 1.0f;
    data.beginning_assets = 4.0f;
    data.debt[1] = 1.0f;
    data.interest_rate[1] = 0.5f;
    data.debt[2] = 0.0f;
    data.debt[3] = 0.0f;
    // compute_growth also fills in the results, so callers receive a computed record. EXPECT is
    // used because ASSERT cannot return from a function that has a value to return.
    EXPECT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    EXPECT_EQ(data.growth_rate, 0.0f);
    return data;
}

TEST(WhatIfArithmetic, WhatDoublesCannotTellIsWorkedExactly) {
    const AnalysisData data = growth_exactly_zero();
    for (const Lever& lever : find_levers(data, 0.1f)) {
        const std::string name = lever.input.name();
        SCOPED_TRACE(name);
        // These three cannot move a growth rate whose other factor is 0, so no target can be
        // reached through them.
        if (name == "tax_rate" || name == "earnings_after_dividends" || name == "dividends") {
            EXPECT_EQ(lever.none, WhatIfNone::kIndependent);
        }
    }
    for (const Sensitivity& s : find_sensitivities(data)) {
        SCOPED_TRACE(s.input.name());
        // Elasticity is relative to the growth rate, and nothing can be relative to 0.
        EXPECT_FALSE(s.elasticity);
        EXPECT_EQ(s.none, WhatIfNone::kZeroGrowth);
    }
    // eoa equal to A's rate: A's debt does not move the growth rate.
    AnalysisData equal_spread = data;
    // The spread is now 1/4 - 1/4 = 0, so the debt is multiplied by 0. The copy still holds the
    // old results until it is computed again.
    equal_spread.interest_rate[1] = 0.25f;
    ASSERT_EQ(compute_growth(equal_spread), GrowthOutcome::kComputed);
    // Index 6 depends on the order in which find_levers returns its levers.
    EXPECT_EQ(find_levers(equal_spread, 0.1f)[6].none, WhatIfNone::kIndependent);
}

}  // namespace
}  // namespace merivs
