/*
 * Checks that a float written by figure_text comes back with the same bits when parse_figure_reply
 * reads it, and that the text is the shortest one wherever that allows it. The last test holds
 * read_figure_text to the same answers as parse_figure_reply. The random inputs use fixed seeds,
 * so a failure can be repeated.
 */
#include "toolkit/figure_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <random>
#include <string>

#include "toolkit/figure_reply.h"

namespace merivs {
namespace {

// Compares bits because == takes 0 and -0 as equal, which would hide a lost sign.
bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// What the program's own figure reader makes of a text.
FigureReply reader(const std::string& text) {
    return parse_figure_reply(text);
}

// A failed ASSERT leaves just this helper, so loops in the callers go on to the next value.
void expect_reads_back(float value) {
    const std::string text = figure_text(value);
    const FigureReply reply = reader(text);
    ASSERT_EQ(reply.outcome, FigureReply::Outcome::kFigure) << text;
    EXPECT_TRUE(same_bits(reply.value, value)) << text << " reads as " << reply.value;
}

TEST(FigureText, ShortestFormWhereItReadsBack) {
    EXPECT_EQ(figure_text(0.15f), "0.15");
    EXPECT_EQ(figure_text(1e9f), "1e+09");
    EXPECT_EQ(figure_text(-0.0f), "-0");
    EXPECT_EQ(figure_text(999'999'936.0f), "999999936");
}

// The only finite floats (found by trying all 2^32) whose shortest text
// reads as another float, or as out of range, when read through double
// precision as the program's reader does.
TEST(FigureText, FloatsWhoseShortestTextDoesNotReadBack) {
    // The shortest digits, 3.4028235e+38, lie slightly above FLT_MAX, and the reader calls them an
    // overflow. One less in the last digit still rounds to FLT_MAX.
    EXPECT_EQ(figure_text(FLT_MAX), "3.4028234e+38");
    EXPECT_EQ(figure_text(-FLT_MAX), "-3.4028234e+38");
    // Two floats, each with its negative, which differs in the top bit.
    for (const std::uint32_t bits : {0x15ae43fdu, 0x95ae43fdu, 0x7f7fffffu, 0xff7fffffu}) {
        const float value = std::bit_cast<float>(bits);
        expect_reads_back(value);
    }
    EXPECT_EQ(reader("3.4028235e+38").outcome, FigureReply::Outcome::kOverflow);
    EXPECT_FALSE(same_bits(reader("7.038531e-26").value, std::bit_cast<float>(0x15ae43fdu)));
    // Those digits read as the next float, shorter than its own shortest digits.
    EXPECT_EQ(figure_text(std::bit_cast<float>(0x15ae43feu)), "7.038531e-26");
}

TEST(FigureText, EveryKindOfFloatReadsBack) {
    for (const float value :
         {0.0f, 1e-45f, FLT_MIN, 0.1f, 0.34f, 123'456'792.0f, 1e-7f, 0.19998001f, -5.0f, 1e38f})
        expect_reads_back(value);
    std::mt19937 random(14);
    for (int i = 0; i < 200'000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Random bits also produce infinities and NaNs, which have no figure to read back.
        if (std::isfinite(value)) expect_reads_back(value);
    }
}

TEST(FigureText, ReaderAgreesWithTheProgramsFigureReader) {
    // Covers plain figures, values out of range, replies that are refused, and the marks and bases
    // beyond plain decimal.
    const char* const texts[] = {
        "0",
        "-0",
        "+5",
        "1.",
        ".5",
        "-.5",
        ".",
        "-",
        "",
        "1e5",
        "1E5",
        "1e",
        "1e+",
        "1d5",
        "1e-46",
        "7e-46",
        "1e-400",
        "1e39",
        "-1e39",
        "3.4028235e38",
        "3.4028234e38",
        "1e400",
        "12a",
        "1,5",
        "1 000",
        "&H10",
        "50%",
        "12.5%",
        "0.5!",
        "inf",
        "nan",
        "0x10",
        "--5",
        "+-5",
        "1.2.3",
        "999999968",
        "00012.50",
        "123456789012345678901234567890",
        "0.000000000000000000000000000000000001",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const FigureReply fast = read_figure_text(text);
        const FigureReply full = reader(text);
        EXPECT_EQ(fast.outcome, full.outcome);
        // The values must agree whatever the outcome is, so a refused text has to leave the same
        // value in both replies.
        EXPECT_TRUE(same_bits(fast.value, full.value)) << fast.value << " " << full.value;
    }
    std::mt19937 random(4180);
    // Drawing from the characters of decimal figures makes many texts that are valid or nearly so,
    // where two readers are likeliest to differ.
    const std::string alphabet = "0123456789.-+eE";
    for (int i = 0; i < 100'000; ++i) {
        std::string text;
        // Gives 0 to 11 characters, so the empty text is tried as well.
        for (auto n = random() % 12; n > 0; --n) text += alphabet[random() % alphabet.size()];
        const FigureReply fast = read_figure_text(text);
        const FigureReply full = reader(text);
        // ASSERT ends the test at the first difference instead of reporting thousands.
        ASSERT_EQ(fast.outcome, full.outcome) << text;
        ASSERT_TRUE(same_bits(fast.value, full.value)) << text;
    }
}

}  // namespace
}  // namespace merivs
