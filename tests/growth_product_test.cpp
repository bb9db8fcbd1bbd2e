#include "analysis/growth_product.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace merivs {
namespace {

std::uint32_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float from_bits(std::uint32_t b) {
    float f = 0.0f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Each expected value is what x86's long double gives.
TEST(ExtendedProduct, KnownProducts) {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const struct {
        const char* what;
        float a, b, c;
        float expected;
    } cases[] = {
        // The 72-bit product lies just off a float tie; the 64-bit rounding
        // lands on the tie, which then goes to even: one bit from the exact
        // product rounded once.
        {"double rounding up", 0x1.06d422p+0f, 0x1.6a4652p+0f, 0x1.c9cdfap+0f, 0x1.4c918p+1f},
        {"double rounding down", 0x1.ad3e86p+0f, 0x1.5796a2p+0f, 0x1.fefd8p+0f, 0x1.1f7c3cp+2f},
        {"double rounding down", 0x1.2460a6p+0f, 0x1.9fd8bap+0f, 0x1.410558p+0f, 0x1.29c88cp+1f},
        {"double rounding down", 0x1.03fb62p+0f, 0x1.298886p+0f, 0x1.742dbp+0f, 0x1.b749ecp+0f},
        {"double rounding down", 0x1.952afep+0f, 0x1.50b2d6p+0f, 0x1.c0dabp+0f, 0x1.d32aa4p+1f},
        // 1/3 * 0.93 * 0.15: rounding a*b to float first would change the last bit.
        {"one rounding", 0x1.555556p-2f, 0x1.dc28f6p-1f, 0x1.333334p-3f, 0x1.7ced94p-5f},
        {"beyond the float range on the way", 3e38f, 1e9f, 1e-20f, 0x1.363156p+91f},
        {"below the float range on the way", 1e-30f, 1e-30f, 1e30f, 0x1.4484cp-100f},
        {"overflow", kMax, 2.0f, 1.0f, INFINITY},
        {"negative overflow", kMax, -kMax, 1.0f, -INFINITY},
        {"largest float", kMax, 0.5f, 2.0f, kMax},
        {"subnormal result", 0x1.8p-70f, 0x1.8p-70f, 1.0f, 0x1.2p-139f},
        {"subnormal rounded to even", kTiny, 0.5f, 3.0f, 2 * kTiny},
        {"half the smallest subnormal", kTiny, 0.5f, 1.0f, 0.0f},
        {"just above that half", kTiny, 0x1.000002p-1f, 1.0f, kTiny},
        {"subnormal inputs", kTiny, kTiny, 0x1p100f, 0.0f},
        {"signs", -2.0f, 3.0f, -0.5f, 3.0f},
        {"negative zero", -0.0f, 3.0f, 2.0f, -0.0f},
        {"zero times infinity", 0.0f, INFINITY, 1.0f, std::numeric_limits<float>::quiet_NaN()},
        {"infinity", -INFINITY, 2.0f, 1.0f, -INFINITY},
    };
    for (const auto& c : cases) {
        const float p = extended_product(c.a, c.b, c.c);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(p)) << c.what;
        else
            EXPECT_EQ(bits(p), bits(c.expected)) << c.what << ": " << p;
    }
}

// Wherever long double is the x87 extended type, it is the reference itself.
TEST(ExtendedProduct, EqualsLongDoubleWhereThatIsExtended) {
    if (std::numeric_limits<long double>::digits != 64)
        GTEST_SKIP() << "long double has no 64-bit significand here";
    std::mt19937 random(20261224);
    // Exponents near 0 for the ordinary figures, and wide ones that reach
    // subnormal and overflowing products.
    std::uniform_int_distribution<std::uint32_t> fraction(0, 0x7FFFFF);
    std::uniform_int_distribution<std::uint32_t> near_one(120, 134);
    std::uniform_int_distribution<std::uint32_t> any_exponent(0, 254);
    std::bernoulli_distribution negative(0.5);
    const auto draw = [&](bool wide) {
        const std::uint32_t exponent = wide ? any_exponent(random) : near_one(random);
        return from_bits((negative(random) ? 0x80000000u : 0u) | exponent << 23 | fraction(random));
    };
    for (int i = 0; i < 1'000'000; ++i) {
        const bool wide = i % 2 == 1;
        const float a = draw(wide);
        const float b = draw(wide);
        const float c = draw(wide);
        const long double reference =
            static_cast<long double>(a) * static_cast<long double>(b) * static_cast<long double>(c);
        ASSERT_EQ(bits(extended_product(a, b, c)), bits(static_cast<float>(reference)))
            << std::hexfloat << a << " * " << b << " * " << c;
    }
}

}  // namespace
}  // namespace merivs
