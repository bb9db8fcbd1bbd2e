/*
 * Checks the distribution of growth rates, the SVG writer and the chart of one analysis, each
 * called directly and without the batch program. The distribution is measured against the sorted
 * list of the same rates. The chart is computed from the example analysis, and its text is
 * compared with figures formatted by the same chart_figure, which has a table of cases of its own.
 */
#include "reports/what_if_charts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/growth.h"
#include "analysis/growth_breakdown.h"
#include "reports/growth_distribution.h"
#include "reports/svg_document.h"
#include "support/report_example.h"

// The documents are parsed as XML by tests/what_if/svg_check.py; these
// tests hold what they say.

namespace merivs {
namespace {

TEST(GrowthDistribution, QuantilesWithinAPartIn4096) {
    std::vector<float> rates;
    // A fixed seed, so that each run on one standard library draws the same rates.
    std::mt19937 random(7);
    std::normal_distribution<float> spread(0.08f, 0.05f);
    for (int i = 0; i < 100001; ++i) rates.push_back(spread(random));
    // A negative zero and a rate close to the largest float test the ends of the range beside the
    // ordinary values.
    rates.push_back(-0.0f);
    rates.push_back(3e38f);
    GrowthDistribution distribution;
    for (const float rate : rates) distribution.add(rate);
    distribution.add_failure();

    std::sort(rates.begin(), rates.end());
    // The failure added above is counted apart and must not enter the count of rates.
    EXPECT_EQ(distribution.count(), rates.size());
    EXPECT_EQ(distribution.failures(), 1u);
    EXPECT_EQ(distribution.smallest(), rates.front());
    EXPECT_EQ(distribution.largest(), 3e38f);
    // The exact quantile is the sorted rate at fraction x (n - 1), cut to a whole index: with
    // 100003 rates, 0.25 gives 25000.5 and so index 25000. Fractions 0 and 1 are the two ends.
    for (const double fraction : {0.0, 0.01, 0.25, 0.5, 0.75, 0.99, 1.0}) {
        SCOPED_TRACE(fraction);
        const double exact =
            rates[static_cast<std::size_t>(fraction * static_cast<double>(rates.size() - 1))];
        EXPECT_LE(std::fabs(distribution.quantile(fraction) - exact), std::fabs(exact) / 4096);
    }
    // The bins together must hold every rate once, the two extreme ones included.
    std::uint64_t binned = 0;
    for (const GrowthDistribution::Bin& bin : distribution.bins()) binned += bin.count;
    EXPECT_EQ(binned, rates.size());
}

TEST(SvgDocument, TextIsEscapedAndFiguresAreShort) {
    SvgDocument svg(100, "A & B <Co>");
    // XML 1.0 does not allow the character \x01 even when escaped, so a blank takes its place.
    svg.text(1, 2, "\"x\" < y\x01");
    const std::string document = svg.finish(50);
    EXPECT_NE(document.find("<title>A &amp; B &lt;Co&gt;</title>"), std::string::npos);
    EXPECT_NE(document.find(">&quot;x&quot; &lt; y </text>"), std::string::npos);
    EXPECT_NE(document.find("height=\"50\""), std::string::npos);

    // Four decimals, unless a figure is too small or too large for them: -0.00001 would read as
    // zero and is written -1e-05. Negative zero loses its sign.
    const struct {
        double value;
        const char* text;
    } figures[] = {{0.19998, "0.2000"}, {-0.0125, "-0.0125"}, {-0.00001, "-1e-05"},
                   {0.0, "0.0000"},     {-0.0, "0.0000"},     {5e7, "5e+07"}};
    for (const auto& [value, text] : figures) EXPECT_EQ(chart_figure(value), text) << value;
    EXPECT_EQ(svg_number(12.504), "12.5");
    EXPECT_EQ(svg_number(-3.0), "-3");
}

TEST(AnalysisChart, BarsCarryTheTermsAndTheViewsAskedFor) {
    AnalysisData data = testing::three_category_analysis();
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    ReportTitles titles;
    titles.company_name = "Example & Co";
    const GrowthBreakdown breakdown = break_down_growth(data);

    // Empty options leave out both what-if headings, which the checks below rely on.
    const std::string plain = analysis_chart(data, titles, {});
    EXPECT_NE(plain.find(">Example &amp; Co</text>"), std::string::npos);
    for (const std::string label : {"EOA", "Debt A", "Debt C", "Growth rate"})
        EXPECT_NE(plain.find(">" + label + "</text>"), std::string::npos) << label;
    // A term carries its sign, "+" included, while the growth rate, a total, is written without
    // one.
    EXPECT_NE(plain.find(">+" + chart_figure(*breakdown.base_term) + "</text>"), std::string::npos);
    EXPECT_NE(plain.find(">" + chart_figure(data.growth_rate) + "</text>"), std::string::npos);
    EXPECT_EQ(plain.find("How much each figure matters"), std::string::npos);
    EXPECT_EQ(plain.find("What reaches"), std::string::npos);

    // Every view, each with a target of 0.12 where it takes one.
    WhatIfOptions every_view;
    // The target is handed to each view alike, so a view added to the table is covered without a
    // change here.
    for (const WhatIfView* view : what_if_views()) every_view.ask(*view, 0.12f);
    const std::string full = analysis_chart(data, titles, every_view);
    EXPECT_NE(full.find("How much each figure matters"), std::string::npos);
    EXPECT_NE(full.find("What reaches a growth rate of 0.1200"), std::string::npos);
    EXPECT_NE(full.find(">interest_rate_C</text>"), std::string::npos);
}

}  // namespace
}  // namespace merivs
