/*
 * Feeds typed replies to parse_figure_reply and checks the outcome and, for an accepted figure,
 * the exact float. Most cases are rows of tables that all run through one parameterized test, so a
 * new row is a new test with no further code. The sign of zero has a plain test of its own,
 * because the float comparison in the shared test takes -0 and 0 as equal. Taken together the
 * tables also fix which outcome wins when a reply is wrong in two ways.
 */
#include "toolkit/figure_reply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string_view>

namespace merivs {
namespace {

using Outcome = FigureReply::Outcome;

// One row: the text typed and what must come of it. gtest holds the rows until the tests run, so
// the view must point at text that lives that long, as string literals do.
struct ReplyCase {
    std::string_view reply;
    Outcome outcome;
    // Compared when the outcome is kFigure; in the other rows the 0.0f is a filler that nothing
    // checks.
    float value;
};

// Control characters spelt out, so test names stay on one line.
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << '"';
    for (char ch : c.reply) {
        if (ch == '\t') {
            *os << "\\t";
        } else if (ch == '\r') {
            *os << "\\r";
        } else if (ch == '\n') {
            *os << "\\n";
        } else {
            *os << ch;
        }
    }
    *os << '"';
}

class ParseFigureReplyTest : public ::testing::TestWithParam<ReplyCase> {};

// The value is compared exactly, not within a tolerance, so a result one float away from the
// nearest fails.
TEST_P(ParseFigureReplyTest, ReadsTheReply) {
    const ReplyCase& c = GetParam();
    const FigureReply got = parse_figure_reply(c.reply);
    EXPECT_EQ(got.outcome, c.outcome) << "reply \"" << c.reply << "\"";
    if (c.outcome == Outcome::kFigure) {
        EXPECT_EQ(got.value, c.value) << "reply \"" << c.reply << "\"";
    }
}

// Short names keep the rows below narrow enough to read as tables.
constexpr Outcome kFigure = Outcome::kFigure;
constexpr Outcome kRedo = Outcome::kRedo;
constexpr Outcome kTypeMismatch = Outcome::kTypeMismatch;
constexpr Outcome kOverflow = Outcome::kOverflow;

// Blanks, tabs and line ends are dropped even between digits, so "1 000" is 1000 and "1\r2" is 12.
// D marks an exponent just as E does, and an exponent mark without digits counts as exponent 0, so
// "7E" is 7.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseFigureReplyTest,
    ::testing::Values(ReplyCase{"12", kFigure, 12.0f}, ReplyCase{" \t\n12", kFigure, 12.0f},
                      ReplyCase{"12 \t\n", kFigure, 12.0f}, ReplyCase{"1 000", kFigure, 1000.0f},
                      ReplyCase{"- 5", kFigure, -5.0f}, ReplyCase{"1\r2", kFigure, 12.0f},
                      ReplyCase{"+.5", kFigure, 0.5f}, ReplyCase{"-1234.567", kFigure, -1234.567f},
                      ReplyCase{"1e3", kFigure, 1000.0f}, ReplyCase{"1E3", kFigure, 1000.0f},
                      ReplyCase{"1D3", kFigure, 1000.0f}, ReplyCase{"1d+3", kFigure, 1000.0f},
                      ReplyCase{"1 e 3", kFigure, 1000.0f}, ReplyCase{"1.5e-2", kFigure, 0.015f},
                      ReplyCase{"7E", kFigure, 7.0f}, ReplyCase{"0.000012e6", kFigure, 12.0f}));

// A zero stays zero under a huge exponent instead of overflowing, and a figure too small for a
// float becomes 0 instead of being refused.
INSTANTIATE_TEST_SUITE_P(
    NoDigitsIsZero, ParseFigureReplyTest,
    ::testing::Values(ReplyCase{"", kFigure, 0.0f}, ReplyCase{"   ", kFigure, 0.0f},
                      ReplyCase{"-", kFigure, 0.0f}, ReplyCase{"+", kFigure, 0.0f},
                      ReplyCase{".", kFigure, 0.0f}, ReplyCase{"0e99999", kFigure, 0.0f},
                      ReplyCase{"1e-99999", kFigure, 0.0f}));

// Conversion to the nearest double, then to the nearest float, ties to even.
INSTANTIATE_TEST_SUITE_P(Conversion, ParseFigureReplyTest,
                         ::testing::Values(ReplyCase{"999999.99", kFigure, 1000000.0f},
                                           ReplyCase{"1234567.89", kFigure, 1234567.875f},
                                           ReplyCase{"123456789", kFigure, 123456792.0f},
                                           ReplyCase{"999999968", kFigure, 1000000000.0f},
                                           ReplyCase{"999999967", kFigure, 999999936.0f},
                                           // Exactly 1 + 2^-24 as a double, a tie for the float.
                                           ReplyCase{"1.00000005960464477539062501", kFigure, 1.0f},
                                           ReplyCase{"3.4E38", kFigure, 3.4e38f},
                                           ReplyCase{"-3.4E38", kFigure, -3.4e38f},
                                           ReplyCase{"1e-40", kFigure, static_cast<float>(1e-40)}));

// Values that fit 16 bits are read as signed 16-bit numbers, so &HFFFF is -1, while &H10000 needs
// more and is read in 32 bits as 65536. Size goes by value, not by digits typed: twelve digits
// with leading zeros still give 16, but &H100000000 overflows. A plain & means octal, so "&17" is
// 15 and "&18" is refused. Blanks may stand around the figure but, unlike in decimal, not inside
// it.
INSTANTIATE_TEST_SUITE_P(
    OtherBases, ParseFigureReplyTest,
    ::testing::Values(ReplyCase{"&H10", kFigure, 16.0f}, ReplyCase{"&h1f", kFigure, 31.0f},
                      ReplyCase{"&HFFFF", kFigure, -1.0f}, ReplyCase{"&H8000", kFigure, -32768.0f},
                      ReplyCase{"&H10000", kFigure, 65536.0f},
                      ReplyCase{"&HFFFFFFFF", kFigure, -1.0f},
                      ReplyCase{"&H80000000", kFigure, -2147483648.0f},
                      ReplyCase{"&H000000000010", kFigure, 16.0f},
                      ReplyCase{"&O17", kFigure, 15.0f}, ReplyCase{"&17", kFigure, 15.0f},
                      ReplyCase{"&O177777", kFigure, -1.0f}, ReplyCase{"  &H10  ", kFigure, 16.0f},
                      ReplyCase{"&H100000000", kOverflow, 0.0f}, ReplyCase{"&H 10", kRedo, 0.0f},
                      ReplyCase{"&18", kRedo, 0.0f}, ReplyCase{"&HG", kRedo, 0.0f}));

// The mark % asks for a whole number from -32768 to 32767 and & for one in the signed 32-bit
// range; the exponent counts, so "0.25e2%" is 25. Breaking either rule is a type mismatch, even
// for "1E39%", which without the mark would be an overflow.
INSTANTIATE_TEST_SUITE_P(
    TypeMarks, ParseFigureReplyTest,
    ::testing::Values(
        ReplyCase{"50%", kFigure, 50.0f}, ReplyCase{"0.5!", kFigure, 0.5f},
        ReplyCase{"2#", kFigure, 2.0f}, ReplyCase{"-32768%", kFigure, -32768.0f},
        ReplyCase{"1.5e1%", kFigure, 15.0f}, ReplyCase{"100000&", kFigure, 100000.0f},
        ReplyCase{"&HFFFF%", kFigure, -1.0f}, ReplyCase{"12! ", kFigure, 12.0f},
        ReplyCase{"12.5%", kTypeMismatch, 0.0f}, ReplyCase{"32768%", kTypeMismatch, 0.0f},
        ReplyCase{"1.5&", kTypeMismatch, 0.0f}, ReplyCase{"2147483648&", kTypeMismatch, 0.0f},
        ReplyCase{"&H10000%", kTypeMismatch, 0.0f}, ReplyCase{"1E39%", kTypeMismatch, 0.0f},
        // Wholeness is judged on the digits typed, not on the converted value.
        ReplyCase{"100.0%", kFigure, 100.0f}, ReplyCase{"0.25e2%", kFigure, 25.0f},
        ReplyCase{"100.000000000000001%", kTypeMismatch, 0.0f},
        ReplyCase{"1e-60%", kTypeMismatch, 0.0f},
        ReplyCase{"2147483647.0000000001&", kTypeMismatch, 0.0f}));

// A typed zero keeps its sign through both conversions; a reply without a
// digit is plain 0.
TEST(ParseFigureReply, KeepsTheSignOfATypedZero) {
    // "-1e-60" is not zero as a double but becomes -0 as a float, so the sign has to survive the
    // second conversion too.
    for (std::string_view reply : {"-0", "-0.0", "-0E5", "- 0", "-.0", "-1e-60"}) {
        const FigureReply got = parse_figure_reply(reply);
        EXPECT_EQ(got.outcome, Outcome::kFigure) << reply;
        EXPECT_EQ(got.value, 0.0f) << reply;
        // The comparison above passes for either zero, so the sign needs its own check.
        EXPECT_TRUE(std::signbit(got.value)) << reply;
    }
    for (std::string_view reply : {"0", "+0", "-", "", "&H0"}) {
        const FigureReply got = parse_figure_reply(reply);
        EXPECT_EQ(got.outcome, Outcome::kFigure) << reply;
        EXPECT_FALSE(std::signbit(got.value)) << reply;
    }
}

// Malformed text outranks size: "1E39x" asks for a redo although 1E39 alone overflows. A carriage
// return is dropped between digits but refused after a type mark, where a blank is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseFigureReplyTest,
    ::testing::Values(ReplyCase{"abc", kRedo, 0.0f}, ReplyCase{"12x", kRedo, 0.0f},
                      ReplyCase{"1,000", kRedo, 0.0f}, ReplyCase{"$100", kRedo, 0.0f},
                      ReplyCase{"%5", kRedo, 0.0f}, ReplyCase{"1.2.3", kRedo, 0.0f},
                      ReplyCase{"12!!", kRedo, 0.0f}, ReplyCase{"1e3e", kRedo, 0.0f},
                      ReplyCase{"12!\r", kRedo, 0.0f}, ReplyCase{"1E39x", kRedo, 0.0f}));

// The size of the whole figure decides, not its digits or its exponent alone: 0.0000000001e49 is
// 1e39 and overflows. The twenty-digit exponent is too big for a 64-bit integer and must still
// count as huge, not wrap round to a small one.
INSTANTIATE_TEST_SUITE_P(BeyondSinglePrecision, ParseFigureReplyTest,
                         ::testing::Values(ReplyCase{"1E39", kOverflow, 0.0f},
                                           ReplyCase{"-1E39", kOverflow, 0.0f},
                                           ReplyCase{"3.5e38", kOverflow, 0.0f},
                                           ReplyCase{"1E39!", kOverflow, 0.0f},
                                           ReplyCase{"1e99999999999999999999", kOverflow, 0.0f},
                                           ReplyCase{"0.0000000001e49", kOverflow, 0.0f}));

}  // namespace
}  // namespace merivs
