/*
 * Checks the text that explains a growth rate, from figures to finished wording. Each test starts
 * from an analysis, changes a few inputs and passes it through explained(), which computes the
 * growth before breaking it down and turning both into text. One test pins the whole layout,
 * character by character. The other looks for single phrases where a share, a ratio or a sum has
 * no value.
 */
#include "batch/explanation_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "analysis/analysis_data.h"
#include "analysis/growth.h"
#include "analysis/growth_breakdown.h"
#include "support/report_example.h"

namespace merivs {
namespace {

using testing::three_category_analysis;

// Takes the analysis by value, so the caller's object stays as it was set up. The growth has to
// come out as kComputed even for the odd inputs below; the undefined figures are a matter for the
// text, not a failed computation.
std::string explained(AnalysisData data) {
    EXPECT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    return explanation_text(data, break_down_growth(data));
}

void expect_contains(const std::string& text, const std::string& part) {
    EXPECT_NE(text.find(part), std::string::npos) << "no \"" << part << "\" in\n" << text;
}

TEST(ExplanationText, ThreeCategoriesOneAboveEoa) {
    AnalysisData data = three_category_analysis();
    // Category tables count from 1, so this is Category B. Its rate of 0.2 lies above the EOA of
    // 0.15 and turns its term negative: 0.66 x 1.5 x 0.2 x (0.15 - 0.2) = -0.0099, or -5.7% of
    // 0.17226.
    data.interest_rate[2] = 0.2f;
    EXPECT_EQ(explained(data),
              "\n"
              "           HOW THE GROWTH RATE IS MADE UP\n"
              "           Base:     (1 - tax rate) x retention ratio x EOA\n"
              "           Category: (1 - tax rate) x retention ratio x D/E x (EOA - rate)\n"
              "\n"
              "                          Term            Share\n"
              "           Base           0.1485          86.2%\n"
              "           Category A     0.0099           5.7%\n"
              "           Category B *   -0.009899999    -5.7%\n"
              "           Category C     0.02376         13.8%\n"
              "           Sum of terms   0.17226        100.0%\n"
              "           Growth rate    0.17226\n"
              "\n"
              "           * The rate is above the break-even rate EOA, 0.15,\n"
              "             so this debt lowers growth.\n"
              "\n"
              "           TEXTBOOK RETENTION RATIO\n"
              "           b = earnings after dividends / (earnings after dividends + dividends)\n"
              "\n"
              "           Retention ratio of the report      1.5\n"
              "           b                                  0.6\n"
              "           Growth rate of the report          0.17226\n"
              "           Growth rate with b                 0.068904005\n"
              "           Growth rate / growth rate with b   2.4999998\n");
}

TEST(ExplanationText, SaysWhyAFigureIsUndefined) {
    AnalysisData no_earnings = three_category_analysis();
    // Zero earnings make the retention ratio 0 and b = 0 / (0 + 40) = 0, so both growth rates are
    // 0 and neither can be divided by.
    no_earnings.earnings_after_dividends = 0;
    const std::string zero_growth = explained(no_earnings);
    expect_contains(zero_growth, "Shares are undefined: the growth rate is 0.\n");
    expect_contains(zero_growth,
                    "Growth rate / growth rate with b   undefined: growth rate with b is 0\n");
    EXPECT_EQ(zero_growth.find('%'), std::string::npos);

    AnalysisData no_sum = three_category_analysis();
    // Cancels the dividends of 40, which leaves b with a zero denominator. The line for the growth
    // rate with b must then be left out.
    no_sum.earnings_after_dividends = -40;
    const std::string undefined_b = explained(no_sum);
    expect_contains(undefined_b, "b is undefined: earnings after dividends + dividends is 0\n");
    EXPECT_EQ(undefined_b.find("Growth rate with b"), std::string::npos);

    // Leverage terms of +1E30 and -1E30 cancel; each times the retention
    // ratio of 1E15 is out of the float range.
    AnalysisData cancelling;
    init_analysis_data(cancelling);
    cancelling.set_category_count(2);
    cancelling.debt[1] = 1e8f;
    cancelling.debt[2] = -1e8f;
    cancelling.ebit = 1e8f;
    cancelling.earnings_after_dividends = 1e8f;
    // 1e15 x 1e30 is 1e45, beyond the float maximum of about 3.4e38. The two terms overflow with
    // opposite signs, so their sum has no value, although the growth itself is still computed.
    const std::string out_of_range = explained(cancelling);
    expect_contains(out_of_range, "Category A     out of float range\n");
    expect_contains(out_of_range, "Sum of terms   undefined\n");

    for (const std::string& text : {zero_growth, undefined_b, out_of_range}) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
}

}  // namespace
}  // namespace merivs
