/*
 * Pins how a figure is laid out in a picture, the template that sets its width, decimals and
 * leading sign. Most checks are rows of one parameterised test, grouped into whole numbers,
 * rounding and signs, and two ways of showing a figure too wide for its field. Two plain tests add
 * the width of the templates and the refusal of a picture that has no field.
 */
#include "toolkit/figure_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>
#include <string>

#include "toolkit/failure.h"

namespace merivs {
namespace {

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

struct FormatCase {
    std::string_view picture;
    float figure;
    // Longer than the picture when the figure does not fit. In the exponential form the rounding
    // can carry into the exponent: 9999999 would be 10.00E+06 and is expected as 1.00E+07.
    std::string expected;
};

// GoogleTest finds this by its name and argument type and uses it to show a failing case readably.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.picture << "\" " << c.figure;
}

class FormatFigureTest : public ::testing::TestWithParam<FormatCase> {};

// The kRate picture is a literal "%" and five places. 12.5 fills them as "%12.50"; -12.5 needs
// six, so an overflow "%" goes in front and gives "%%-12.50". 1234567.00 needs ten, five too many,
// and changes to "%% 1.23E+06".
TEST_P(FormatFigureTest, WritesTheFieldExactly) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(format_figure(c.picture, c.figure), c.expected)
        << "picture " << c.picture << ", figure " << c.figure;
}

using namespace templates;

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, not the even 2 and -2.
INSTANTIATE_TEST_SUITE_P(WholeNumbers, FormatFigureTest,
                         ::testing::Values(FormatCase{kCount, 3.0f, blanks(11) + "3"},
                                           FormatCase{kCount, 2.5f, blanks(11) + "3"},
                                           FormatCase{kCount, -2.5f, blanks(10) + "-3"},
                                           FormatCase{kCount, 0.4f, blanks(11) + "0"}));

// Rounding works on the value the float holds. 0.125 is exact, a true half, and goes up to 0.13;
// 2.675f is stored slightly below 2.675 and gives 2.67; 999999.99f is already 1000000. A negative
// zero loses its sign, but -0.004 keeps it as "-0.00".
INSTANTIATE_TEST_SUITE_P(
    RoundingAndSigns, FormatFigureTest,
    ::testing::Values(FormatCase{kAmount, 1234.5f, blanks(8) + "1234.50"},
                      FormatCase{kAmount, 0.0f, blanks(11) + "0.00"},
                      FormatCase{kAmount, -0.0f, blanks(11) + "0.00"},
                      FormatCase{kAmount, -1234.567f, blanks(7) + "-1234.57"},
                      FormatCase{kAmount, 0.125f, blanks(11) + "0.13"},
                      FormatCase{kAmount, 2.675f, blanks(11) + "2.67"},
                      FormatCase{kAmount, -0.004f, blanks(10) + "-0.00"},
                      FormatCase{kAmount, 9.996f, blanks(10) + "10.00"},
                      FormatCase{kAmount, 999999.99f, blanks(5) + "1000000.00"},
                      FormatCase{kAmount, 1.0e-40f, blanks(11) + "0.00"},
                      FormatCase{kDollarAmount, 1500.0f, "$" + blanks(8) + "1500.00"},
                      FormatCase{kDollarAmount, 0.08f, "$" + blanks(11) + "0.08"},
                      FormatCase{kRate, 0.08f, "% 0.08"}, FormatCase{kRate, -0.05f, "%-0.05"},
                      FormatCase{kRate, 12.5f, "%12.50"},
                      FormatCase{kRatio, 2.5f, blanks(4) + "2.50"},
                      FormatCase{kRatio, 0.5f, blanks(4) + "0.50"},
                      FormatCase{kRatio, 12345.678f, "12345.68"},
                      FormatCase{kResult, 0.1234f, blanks(5) + "0.12"},
                      FormatCase{kResult, -5.5f, blanks(4) + "-5.50"}));

// Too wide by 1 to 4 places: "%" and the figure in full.
INSTANTIATE_TEST_SUITE_P(InFull, FormatFigureTest,
                         ::testing::Values(FormatCase{kAmount, 1.0e15f, "%999999986991104.00"},
                                           FormatCase{kRate, -12.5f, "%%-12.50"},
                                           FormatCase{kRate, 123.4f, "%%123.40"},
                                           FormatCase{kRatio, 123456.7f, "%123456.70"},
                                           FormatCase{kResult, 1.0e7f, "%10000000.00"}));

// Too wide by 5 or more: "%" and the exponential form.
INSTANTIATE_TEST_SUITE_P(Exponential, FormatFigureTest,
                         ::testing::Values(FormatCase{kAmount, 1.0e17f, "% 99999998430.67E+06"},
                                           FormatCase{kAmount, FLT_MAX, "% 34028234663.85E+28"},
                                           FormatCase{kAmount, -FLT_MAX, "%-34028234663.85E+28"},
                                           FormatCase{kRate, 1234567.0f, "%% 1.23E+06"},
                                           FormatCase{kRate, 9999999.0f, "%% 1.00E+07"},
                                           FormatCase{kRate, -123456.7f, "%%-1.23E+05"},
                                           FormatCase{kRatio, 1.0e10f, "% 1000.00E+07"}));

// A figure that fits fills the picture exactly, which keeps columns aligned. The literal counts
// too: kDollarAmount is one wider than kAmount for its "$".
TEST(FormatFigure, FitsTheWidthOfEveryTemplate) {
    EXPECT_EQ(format_figure(kCount, 7.0f).size(), 12u);
    EXPECT_EQ(format_figure(kAmount, 7.0f).size(), 15u);
    EXPECT_EQ(format_figure(kDollarAmount, 7.0f).size(), 16u);
    EXPECT_EQ(format_figure(kRate, 0.07f).size(), 6u);
    EXPECT_EQ(format_figure(kRatio, 7.0f).size(), 8u);
    EXPECT_EQ(format_figure(kResult, 7.0f).size(), 9u);
}

// A literal alone leaves no place for the figure, so the call throws instead of returning text
// without it.
TEST(FormatFigure, RefusesAPictureWithoutAField) {
    EXPECT_THROW(format_figure("$", 1.0f), Failure);
}

}  // namespace
}  // namespace merivs
