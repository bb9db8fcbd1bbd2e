#include "toolkit/shortest_decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace merivs {
namespace {

std::string plain_text(float value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// What write_shortest_quickly writes, or "" where it leaves the float to
// std::to_chars.
std::string quick_text(float value) {
    char text[32];
    char* const end =
        write_shortest_quickly(text, value, [](char*, float) -> char* { return nullptr; });
    return end ? std::string(text, end) : std::string();
}

TEST(ShortestDecimal, WritesWhatToCharsWrites) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.3f, "0.3"},
        {-0.0613f, "-0.0613"},
        {498149.12f, "498149.12"},
        {0.0017135972f, "0.0017135972"},
        {5350358.5f, "5350358.5"},
        // Whole numbers: every digit of the float in fixed notation, unless
        // scientific notation is shorter.
        {123456792.0f, "123456792"},
        {131124216.0f, "131124216"},  // a bound of a shorter decimal is exactly a tie
        {12000000.0f, "1.2e+07"},
        {100000.0f, "1e+05"},
        {10000.0f, "10000"},
        {1e7f, "1e+07"},
        {999999936.0f, "999999936"},
        {1234567936.0f, "1234567936"},        // more than nine digits
        {1234567823360.0f, "1234567823360"},  // thirteen, from eight significant ones
        // From 2^24 every float is whole; near a multiple of a million the
        // shortest digits may be few enough for scientific notation.
        {16777218.0f, "16777218"},
        {123000008.0f, "123000008"},
        {123000000.0f, "1.23e+08"},
        {123001000.0f, "123001000"},
        {45000000000.0f, "4.5e+10"},
        {1e-10f, "1e-10"},
        {1.5e-5f, "1.5e-05"},
        // Exactly halfway between two nine-digit candidates: the even one.
        {0.15820312f, "0.15820312"},
        {0.33007812f, "0.33007812"},
        // Zeros among the digits, not at their end; and floats from 2^126.
        {0.25000003f, "0.25000003"},
        {2.5e38f, "2.5e+38"},
        {3.3e38f, "3.3e+38"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plain_text(c.value), c.text);
        EXPECT_EQ(quick_text(c.value), c.text);
    }
}

TEST(ShortestDecimal, LeavesToTheCallerWhatItCannotBeSureOf) {
    // Zero, infinities, NaN and the three floats that the reader, through a
    // double, reads otherwise.
    for (const float value :
         {0.0f, -0.0f, FLT_MAX, -FLT_MAX, 7.038531e-26f, 7.0385313e-26f, HUGE_VALF, NAN})
        EXPECT_EQ(quick_text(value), "") << plain_text(value);
    // The least subnormal, the greatest power of ten and a power of two,
    // whose bounds are uneven.
    for (const float value : {1e-45f, 1e38f, 0.5f}) EXPECT_EQ(quick_text(value), plain_text(value));
}

TEST(ShortestDecimal, AgreesWithToCharsAcrossTheFloats) {
    // Every float was checked once; a sweep keeps the check quick.
    int written = 0;
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 4093) {
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const std::string quick = quick_text(value);
        if (quick.empty()) continue;
        ++written;
        ASSERT_EQ(quick, plain_text(value)) << std::hex << bits;
    }
    EXPECT_GT(written, 500'000);
}

TEST(ShortestDecimal, AgreesWithToCharsFloatAfterFloat) {
    // Runs of neighbouring floats, where the significand's parity (whether
    // the interval's ends belong to it), a multiple of ten inside the
    // interval, and the choice between the two nearest candidates change
    // from one float to the next; in large and small magnitudes alike.
    for (const float start : {0.1f, 1.0f, 7.5e6f, 1.6e7f, 3.3e9f, 1e-30f, 2e30f}) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(start);
        for (int i = 0; i < 200'000; ++i, ++bits) {
            const auto value = std::bit_cast<float>(bits);
            ASSERT_EQ(quick_text(value), plain_text(value)) << std::hex << bits;
        }
    }
}

TEST(ShortestDecimal, AgreesWithToCharsOnTheFloatsLeftToDragonbox) {
    // Powers of two, subnormals and the floats from 2^126, whose digits
    // come another way.
    std::vector<std::uint32_t> bits;
    for (std::uint32_t exponent = 1; exponent < 255; ++exponent) bits.push_back(exponent << 23);
    for (std::uint32_t subnormal = 1; subnormal < 100'000; subnormal += 7)
        bits.push_back(subnormal);
    for (std::uint32_t top = 253u << 23; top < 0x7F80'0000u; top += 997) bits.push_back(top);
    for (const std::uint32_t magnitude : bits) {
        const auto value = std::bit_cast<float>(magnitude);
        const std::string quick = quick_text(value);
        if (!quick.empty()) {
            ASSERT_EQ(quick, plain_text(value)) << std::hex << magnitude;
        }
    }
}

TEST(ShortestDecimal, QuickDecimalIsTheNearestDouble) {
    for (const char* text :
         {"0", "1.", ".5", "12345678.90", "0.0613", "1e22", "1e-22", "3.3e+07", "999999999999999",
          "12345678", "1234567.8", "87654321e-3", "12345678901234.5e-3"}) {
        SCOPED_TRACE(text);
        const char* const last = text + std::strlen(text);
        double quick = 0.0;
        ASSERT_TRUE(quick_decimal(text, last, quick));
        double exact = 0.0;
        std::from_chars(text, last, exact);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(quick), std::bit_cast<std::uint64_t>(exact));
    }
    double unread = 0.0;
    // Too many digits or too large a power for one exact rounding, or not a
    // plain decimal.
    for (const char* text : {"1234567890123456", "1e23", "1e-23", "1e", "1e+", ".", "", "1.2.3",
                             "1e1000", "12a", "1234a678", "12345678a", "1234567:"})
        EXPECT_FALSE(quick_decimal(text, text + std::strlen(text), unread)) << text;
    // A comma as the decimal mark takes the point's place, and a point is then no mark.
    const std::string comma = "12345678,90";
    double with_comma = 0.0;
    ASSERT_TRUE(quick_decimal(comma.data(), comma.data() + comma.size(), with_comma, ','));
    EXPECT_EQ(with_comma, 12345678.90);
    for (const std::string text : {"1.5", "1,5,0", "1,5.0"})
        EXPECT_FALSE(quick_decimal(text.data(), text.data() + text.size(), unread, ',')) << text;
}

TEST(ShortestDecimal, QuickDecimalAgreesWithFromCharsOnEveryShape) {
    // Whole and fraction parts of every length the quick reader takes at
    // once or one by one, with and without exponents and stray characters;
    // each text in a block of its own size, so that reading past it shows.
    std::mt19937 random(24);
    const std::string characters = "0123456789.e-+x";
    for (int i = 0; i < 300'000; ++i) {
        std::string text;
        const auto length = static_cast<int>(random() % 18);
        for (int j = 0; j < length; ++j) {
            const bool digit = random() % 8 != 0;
            text += digit ? static_cast<char>('0' + random() % 10)
                          : characters[10 + random() % (characters.size() - 10)];
        }
        const auto block = std::make_unique<char[]>(text.size());
        std::copy(text.begin(), text.end(), block.get());
        const char* const last = block.get() + text.size();
        double quick = 0.0;
        if (!quick_decimal(block.get(), last, quick)) continue;
        double exact = 0.0;
        const auto [end, error] = std::from_chars(block.get(), last, exact);
        ASSERT_EQ(end, last) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(quick), std::bit_cast<std::uint64_t>(exact)) << text;
    }
}

}  // namespace
}  // namespace merivs
