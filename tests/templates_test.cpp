/*
 * Checks how figures are written into fixed-width fields and how typed replies are turned back
 * into figures. Tables of cases go straight through `format_figure` and `parse_figure_reply`, with
 * no console involved. The later tests run `read_figure` on a headless console: replies are queued
 * first, the call uses them up, and then the screen rows and the cursor are checked. A queue has
 * to end with a reply that is a figure, because `read_figure` asks again after each refusal.
 */
#include "toolkit/templates.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>
#include <string>

#include "support/headless.h"
#include "toolkit/failure.h"

namespace merivs {
namespace {

std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// `expected` owns its text because most cases build it with `blanks`; `picture` is only a view, so
// it must name text that outlives the test, such as a template constant or a literal.
struct FormatCase {
    std::string_view picture;
    float figure;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `FormatCase`; without it a failing case would be shown as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.picture << "\" " << c.figure;
}

class FormatFigureTest : public ::testing::TestWithParam<FormatCase> {};

// The whole string is compared, padding and overflow mark included. A rate has 5 places after its
// own "%": 123.4 needs 6, one too many, and gives "%%123.40", one sign for the overflow and one
// from the picture. 1234567 would need 10, five too many, so it turns exponential.
TEST_P(FormatFigureTest, WritesTheFieldExactly) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(format_figure(c.picture, c.figure), c.expected)
        << "picture " << c.picture << ", figure " << c.figure;
}

using namespace templates;

// Halves round away from zero, not to even: 2.5 gives 3 and -2.5 gives -3. The minus sign takes
// one of the 12 places, so one blank fewer stands before it.
INSTANTIATE_TEST_SUITE_P(WholeNumbers, FormatFigureTest,
                         ::testing::Values(FormatCase{kCount, 3.0f, blanks(11) + "3"},
                                           FormatCase{kCount, 2.5f, blanks(11) + "3"},
                                           FormatCase{kCount, -2.5f, blanks(10) + "-3"},
                                           FormatCase{kCount, 0.4f, blanks(11) + "0"}));

// Rounding works on the value the float really holds. 0.125 is exact, a true half, and goes up to
// 0.13; 2.675f is slightly below 2.675 and gives 2.67; 999999.99f is already 1000000. A negative
// zero is written without a sign, but -0.004 keeps its sign as "-0.00".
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

// Each figure here fits its field, so the length is that of the template alone; an overflow mark
// would make it longer. The dollar field is one wider than the plain amount for its "$".
TEST(FormatFigure, FitsTheWidthOfEveryTemplate) {
    EXPECT_EQ(format_figure(kCount, 7.0f).size(), 12u);
    EXPECT_EQ(format_figure(kAmount, 7.0f).size(), 15u);
    EXPECT_EQ(format_figure(kDollarAmount, 7.0f).size(), 16u);
    EXPECT_EQ(format_figure(kRate, 0.07f).size(), 6u);
    EXPECT_EQ(format_figure(kRatio, 7.0f).size(), 8u);
    EXPECT_EQ(format_figure(kResult, 7.0f).size(), 9u);
}

// "$" is literal text with no place for digits, so the call must throw instead of returning the
// text without the figure.
TEST(FormatFigure, RefusesAPictureWithoutAField) {
    EXPECT_THROW(format_figure("$", 1.0f), Failure);
}

using Outcome = FigureReply::Outcome;

// `value` counts only when `outcome` is `kFigure`; the 0.0f in the other cases is a filler that is
// never compared.
struct ReplyCase {
    std::string_view reply;
    Outcome outcome;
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

// The outcome is checked first and the value only where a figure is expected, so these tests
// promise nothing about `value` after a refusal.
TEST_P(ParseFigureReplyTest, ReadsTheReply) {
    const ReplyCase& c = GetParam();
    const FigureReply got = parse_figure_reply(c.reply);
    EXPECT_EQ(got.outcome, c.outcome) << "reply \"" << c.reply << "\"";
    if (c.outcome == Outcome::kFigure) {
        EXPECT_EQ(got.value, c.value) << "reply \"" << c.reply << "\"";
    }
}

constexpr Outcome kFigure = Outcome::kFigure;
constexpr Outcome kRedo = Outcome::kRedo;
constexpr Outcome kTypeMismatch = Outcome::kTypeMismatch;
constexpr Outcome kOverflow = Outcome::kOverflow;

// Blanks and control characters between the digits are skipped: "1 000" is 1000 and "1\r2" is 12.
// D marks an exponent just as E does, and an exponent without digits counts as none, so "7E" is 7.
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

// An empty reply is a figure, 0, and not a refusal. A zero stays zero under a huge exponent
// ("0e99999") instead of overflowing, and a figure too small to hold becomes 0.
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

// Values up to FFFF are read as signed 16-bit and larger ones as signed 32-bit: &HFFFF is 65535 -
// 65536 = -1, while &H10000 is 65536. The size goes by value, not by digits typed, so leading
// zeros do no harm. "&" alone means octal: &17 is 8 + 7 = 15, and &18 is refused because 8 is no
// octal digit. Unlike in decimal figures, a blank inside is refused.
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

// "%" wants a whole number from -32768 to 32767 and "&" one in the signed 32-bit range. The value
// is judged, not the spelling, so "1.5e1%" passes as 15. "1E39%" is a type mismatch and not an
// overflow: the mark's own range comes before that of single precision.
INSTANTIATE_TEST_SUITE_P(
    TypeMarks, ParseFigureReplyTest,
    ::testing::Values(
        ReplyCase{"50%", kFigure, 50.0f}, ReplyCase{"0.5!", kFigure, 0.5f},
        ReplyCase{"2#", kFigure, 2.0f}, ReplyCase{"-32768%", kFigure, -32768.0f},
        ReplyCase{"1.5e1%", kFigure, 15.0f}, ReplyCase{"100000&", kFigure, 100000.0f},
        ReplyCase{"&HFFFF%", kFigure, -1.0f}, ReplyCase{"12! ", kFigure, 12.0f},
        ReplyCase{"12.5%", kTypeMismatch, 0.0f}, ReplyCase{"32768%", kTypeMismatch, 0.0f},
        ReplyCase{"1.5&", kTypeMismatch, 0.0f}, ReplyCase{"2147483648&", kTypeMismatch, 0.0f},
        ReplyCase{"&H10000%", kTypeMismatch, 0.0f}, ReplyCase{"1E39%", kTypeMismatch, 0.0f}));

// Text that cannot be read outranks an overflow: "1E39x" is a redo although 1E39 alone overflows.
// After a type mark a blank may follow, as in "12! " above, but a carriage return may not.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseFigureReplyTest,
    ::testing::Values(ReplyCase{"abc", kRedo, 0.0f}, ReplyCase{"12x", kRedo, 0.0f},
                      ReplyCase{"1,000", kRedo, 0.0f}, ReplyCase{"$100", kRedo, 0.0f},
                      ReplyCase{"%5", kRedo, 0.0f}, ReplyCase{"1.2.3", kRedo, 0.0f},
                      ReplyCase{"12!!", kRedo, 0.0f}, ReplyCase{"1e3e", kRedo, 0.0f},
                      ReplyCase{"12!\r", kRedo, 0.0f}, ReplyCase{"1E39x", kRedo, 0.0f}));

// The largest float is about 3.4028e38, so 3.5e38 is already beyond it. Digits and exponent count
// together: 0.0000000001e49 is 1e39. The exponent of twenty digits does not fit an ordinary
// integer and must still end as an overflow, not wrap round to a small one.
INSTANTIATE_TEST_SUITE_P(BeyondSinglePrecision, ParseFigureReplyTest,
                         ::testing::Values(ReplyCase{"1E39", kOverflow, 0.0f},
                                           ReplyCase{"-1E39", kOverflow, 0.0f},
                                           ReplyCase{"3.5e38", kOverflow, 0.0f},
                                           ReplyCase{"1E39!", kOverflow, 0.0f},
                                           ReplyCase{"1e99999999999999999999", kOverflow, 0.0f},
                                           ReplyCase{"0.0000000001e49", kOverflow, 0.0f}));

// GoogleTest builds a new fixture object for each test, so screen, cursor and queued keys never
// carry over from one test to the next.
class ReadFigureTest : public ::testing::Test {
  protected:
    testing::HeadlessConsole hc;
    // Refers to the console inside `hc`, so it must stay declared after it: members are
    // initialised in the order of their declaration.
    Console& console = hc.console;
};

TEST_F(ReadFigureTest, AsksAtTheCursorAndReturnsTheFigure) {
    console.locate(5, 10);
    hc.keys.type_line("12.5");
    EXPECT_EQ(read_figure(console), 12.5f);
    // Both column bounds are included: the prompt "? " takes columns 10 and 11 and the echoed
    // reply columns 12 to 15. The cursor then goes to column 1 of the next row, not back to column
    // 10.
    EXPECT_EQ(hc.row(5, 10, 15), "? 12.5");
    EXPECT_EQ(console.cursor_row(), 6);
    EXPECT_EQ(console.cursor_col(), 1);
}

// With the prompt on row 19, the refusal skips row 20, writes on row 21 and asks again on row 22,
// at column 1 although the first prompt stood at column 30.
TEST_F(ReadFigureTest, RefusedReplyGetsRedoTwoRowsDownAndAsksBelow) {
    console.locate(20, 1);
    // Placed on the row that gets skipped, to show that the skipped row is passed over and not
    // cleared.
    console.put_text("kept as it was");
    // Set after the text on row 20 and before the question, so the cell checks below show that the
    // refusal uses the console's current colours.
    console.set_color(14, 1);
    console.locate(19, 30);
    hc.keys.type_line("abc");
    hc.keys.type_line("7");
    EXPECT_EQ(read_figure(console), 7.0f);
    EXPECT_EQ(hc.row(19, 30, 34), "? abc");
    EXPECT_EQ(hc.row(20, 1, 14), "kept as it was");
    EXPECT_EQ(hc.row(21), "Redo from start" + blanks(65));
    EXPECT_EQ(hc.cell(21, 1).fg, 14);
    EXPECT_EQ(hc.cell(21, 1).bg, 1);
    EXPECT_EQ(hc.row(22, 1, 3), "? 7");
}

struct MessageCase {
    std::string_view reply;
    std::string message;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.message;
}

// Built on `ReadFigureTest` plus `WithParamInterface`, because `TestWithParam` would bring in a
// second `::testing::Test` base.
class ReadFigureMessageTest : public ReadFigureTest,
                              public ::testing::WithParamInterface<MessageCase> {};

// A message takes one row more than a plain refusal: prompt on row 10, an empty row 11, the
// message on 12, the redo on 13 and the new prompt on 14.
TEST_P(ReadFigureMessageTest, MessageComesBeforeRedo) {
    console.locate(10, 1);
    hc.keys.type_line(GetParam().reply);
    hc.keys.type_line("3");
    EXPECT_EQ(read_figure(console), 3.0f);
    EXPECT_EQ(hc.row(11), blanks(80));
    EXPECT_EQ(hc.row(12),
              GetParam().message + blanks(80 - static_cast<int>(GetParam().message.size())));
    EXPECT_EQ(hc.row(13, 1, 15), "Redo from start");
    EXPECT_EQ(hc.row(14, 1, 3), "? 3");
}

INSTANTIATE_TEST_SUITE_P(Messages, ReadFigureMessageTest,
                         ::testing::Values(MessageCase{"12.5%", "Type mismatch"},
                                           MessageCase{"1E39", "Overflow"}));

// The first prompt starts on row 23 and moves up with each of the three scrolls, through 22 and 21
// to 20. The redo text is written on row 24 and scrolls twice, to 22; the second prompt, also
// written on 24, scrolls once, to 23.
TEST_F(ReadFigureTest, RefusalNearTheBottomScrollsAndLeavesRow25) {
    console.locate(25, 1);
    console.put_text("status row");
    console.locate(1, 1);
    console.put_text("top row");
    console.locate(23, 1);
    hc.keys.type_line("1,000");
    hc.keys.type_line("5");
    EXPECT_EQ(read_figure(console), 5.0f);
    // Every line break from row 24 scrolled rows 1..24 up: two for the
    // refusal, one after the second reply.
    EXPECT_EQ(hc.row(20, 1, 7), "? 1,000");
    EXPECT_EQ(hc.row(21), blanks(80));
    EXPECT_EQ(hc.row(22, 1, 15), "Redo from start");
    EXPECT_EQ(hc.row(23, 1, 3), "? 5");
    EXPECT_EQ(console.cursor_row(), 24);
    // Row 25 lies outside the scrolled rows, so its text must survive, while the text of row 1 has
    // been pushed off the top.
    EXPECT_EQ(hc.row(25, 1, 10), "status row");
    EXPECT_NE(hc.row(1, 1, 7), "top row");
}

TEST_F(ReadFigureTest, AsksUntilTheReplyIsAFigure) {
    console.locate(2, 1);
    // The replies mix both kinds of refusal. "-&H10" is a plain one: a sign may not stand before
    // the mark of another base.
    for (const char* reply : {"x", "12.5%", "1E39", "-&H10"}) hc.keys.type_line(reply);
    hc.keys.type_line("-4");
    EXPECT_EQ(read_figure(console), -4.0f);
    // An empty queue shows that each reply was used for a question of its own. The prompts stand
    // on rows 2, 5, 9, 13 and 16, far enough from row 24 that nothing scrolls and the sum below
    // holds.
    EXPECT_EQ(hc.keys.remaining(), 0u);
    // Two rows for a plain refusal, three with a message, one for the reply.
    EXPECT_EQ(hc.row(2 + 3 + 4 + 4 + 3, 1, 4), "? -4");
}

}  // namespace
}  // namespace merivs
