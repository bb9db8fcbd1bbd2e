/*
 * Turns records into text with analysis_file_text, reads the text back with parse_analysis_file
 * and requires the same inputs and titles. expect_same does the comparing by walking the shared
 * field tables, so a field added to those tables as an input is compared without a change here.
 * Hand-picked records cover the extremes, one test fixes the exact text, and a long random run
 * covers the range between.
 */
#include "analysis/analysis_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis_file.h"
#include "analysis/figure_fields.h"
#include "analysis/figure_limits.h"
#include "toolkit/cp437.h"

namespace merivs {
namespace {

// Figures are compared as bit patterns because 0.0f == -0.0f holds for floats, and a lost sign
// would go unnoticed.
std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Every input and title of `read` is the one of `written`, to the bit.
void expect_same(const AnalysisData& written, const ReportTitles& titles,
                 const AnalysisFile& read) {
    EXPECT_EQ(bits(read.data.category_count()), bits(written.category_count()));
    for (const ScalarField& field : kScalarFields) {
        // Fields that aren't inputs are left out of the comparison.
        if (!field.input()) continue;
        EXPECT_EQ(bits(read.data.*field.member), bits(written.*field.member)) << field.name;
    }
    // Leaves the function on a mismatch, since the loops below index the tables read back by the
    // categories written.
    ASSERT_EQ(category_limit(read.data), category_limit(written));
    for (const CategoryField& field : kCategoryFields) {
        if (!field.input()) continue;
        for (const Category c : written.categories())
            EXPECT_EQ(bits((read.data.*field.table)[c.index()]),
                      bits((written.*field.table)[c.index()]))
                << field.name << " " << c.letter;
    }
    for (const TitleField& title : kTitleFields)
        EXPECT_EQ(read.titles.*title.text, titles.*title.text) << title.key;
}

// A record with the given lists and `figure` in every scalar input. Both lists need a figure for
// each category the count rounds to: 2.5 takes two, 1.3 takes one.
AnalysisData record(float count, const std::vector<float>& debts, const std::vector<float>& rates,
                    float figure) {
    AnalysisData data;
    // Must come before the tables are filled, because setting the count recreates them.
    data.set_category_count(count);
    for (const Category c : data.categories()) {
        // The lists count from 0 and categories from 1, so category A takes debts[0].
        data.debt[c.index()] = debts[c.index() - 1];
        data.interest_rate[c.index()] = rates[c.index() - 1];
    }
    data.equity = figure;
    // The reader refuses a rate above 1, so a figure of 1000 becomes a tax rate of 1.
    data.tax_rate = std::min(figure, 1.0f);
    data.dividends = figure;
    data.earnings_after_dividends = figure;
    data.beginning_assets = figure;
    data.ebit = figure;
    return data;
}

TEST(AnalysisFileWriter, ReadsBackToTheSameBits) {
    const float subnormal = std::numeric_limits<float>::denorm_min();
    // Picked for what text easily loses: the sign of zero, the smallest and largest floats, counts
    // with a fraction, and titles holding quotes, commas, "#" or "=". 999'999'936 is the largest
    // float the amount limit lets through.
    const struct {
        AnalysisData data;
        ReportTitles titles;
    } cases[] = {
        {record(1, {0.0f}, {0.05f}, 1000.0f), {"Acme", "2026", "", ""}},
        {record(10, std::vector<float>(10, 999'999'936.0f), std::vector<float>(10, 1.0f), -0.0f),
         {"\"Quoted\" Co", "# not a comment", "Smith, Jones & Co", "a = b, \"c\" # d"}},
        {record(3, {-FLT_MAX, subnormal, -subnormal}, {-FLT_MAX, FLT_MIN, -0.0f}, -FLT_MAX),
         // Code page 437 letters and signs, the non-breaking space, and beyond.
         {"Caf\u00e9 M\u00fcnchen", "\u03a3 \u00bd \u2591", "\u00a0",
          "\u00df\u0398\u00a3 \u20ac 5"}},
        {record(2.5f, {1.0f, 2.0f}, {0.1f, 0.2f}, 0.15f), {}},
        {record(1.3f, {123456.789f}, {0.34f}, 3e-39f), {}},
    };
    for (const auto& c : cases) {
        const std::string text = analysis_file_text(c.data, c.titles);
        SCOPED_TRACE(text);
        expect_same(c.data, c.titles, parse_analysis_file(text));
    }
}

TEST(AnalysisFileWriter, NamesInTheirUsualOrder) {
    const AnalysisData data = record(2, {100.0f, 200.0f}, {0.05f, 0.06f}, 0.5f);
    // The whole count of 2 gets no category_count line, as the two listed debts already give it.
    // Empty titles are still written, with nothing after the "=".
    EXPECT_EQ(analysis_file_text(data, {"Acme", "", "", "Note"}),
              "# An analysis kept by merivs: the figures and titles as last confirmed.\n"
              "company_name = Acme\n"
              "subtitle = \n"
              "footnote1 = \n"
              "footnote2 = Note\n"
              "equity = 0.5\n"
              "tax_rate = 0.5\n"
              "dividends = 0.5\n"
              "earnings_after_dividends = 0.5\n"
              "beginning_assets = 0.5\n"
              "ebit = 0.5\n"
              "debt = 100, 200\n"
              "interest_rate = 0.05, 0.06\n");
}

// Any figure data entry accepts, from every part of the range.
float random_figure(std::mt19937& random, FigureRole role) {
    for (;;) {
        // Random bits rather than a random number within a range, so that tiny, huge and negative
        // floats all turn up. Infinities, NaN and figures refused for the role are drawn again.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        if (role == FigureRole::kAmount && amount_refused(value)) continue;
        if (role == FigureRole::kRate && rate_refused(value)) continue;
        return value;
    }
}

// A title of the report's printable characters, without blanks at its ends, in UTF-8.
std::string random_title(std::mt19937& random) {
    // Between 0 and 39 characters, so empty titles occur too.
    std::string title(random() % 40, ' ');
    for (char& c : title) {
        auto code = static_cast<unsigned char>(32 + random() % 224);
        // 127 is a control character, which the reader refuses in a title.
        if (code == 127) code = '#';
        c = static_cast<char>(code);
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();
    while (!title.empty() && title.front() == ' ') title.erase(0, 1);
    return cp437::text_to_utf8(title);
}

TEST(AnalysisFileWriter, RandomRecordsReadBack) {
    // The fixed seed gives the same records on every run, so a failure can be repeated.
    std::mt19937 random(20);  // 32-bit values
    for (int i = 0; i < 10'000; ++i) {
        AnalysisData data;
        const float count = static_cast<float>(1 + random() % 10);
        // Now and then a count with a fraction, which data entry keeps.
        data.set_category_count(random() % 8 == 0 && count > 1.0f ? count - 0.25f : count);
        for (const Category c : data.categories()) {
            data.debt[c.index()] = random_figure(random, FigureRole::kAmount);
            data.interest_rate[c.index()] = random_figure(random, FigureRole::kRate);
        }
        for (const ScalarField& field : kScalarFields)
            if (field.input()) data.*field.member = random_figure(random, field.role);
        ReportTitles titles;
        for (const TitleField& title : kTitleFields) titles.*title.text = random_title(random);
        const std::string text = analysis_file_text(data, titles);
        SCOPED_TRACE(text);
        expect_same(data, titles, parse_analysis_file(text));
        // Stops at the first record that fails instead of reporting thousands.
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace merivs
