/*
 * Draws the two report pages on a headless console of 25 rows by 80 columns and compares the
 * result with rows built from column positions. The fixture holds the console, the figures and the
 * titles; a test changes the figures or titles, draws a page and reads the screen back. Some tests
 * compare whole pages cell for cell, while others look up the row of a label to see how lines move
 * when categories, titles or the page form change.
 */
#include "reports/report_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless.h"
#include "support/report_example.h"

namespace merivs {
namespace {

using testing::blank_row;
using testing::Columns;

constexpr std::string_view kTitle = "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS";
constexpr std::string_view kPage1Prompt =
    "Page 1        Press PAGE DOWN for next page, or ESCAPE to exit.";
constexpr std::string_view kPage2Prompt =
    "Page 2        Press PAGE UP for previous page, or ESCAPE to exit.";
constexpr int kPromptRow = 24;

// Element 0 holds screen row 1, so expected[5] in the page tests stands for row 6.
std::vector<std::string> screen_rows(const testing::HeadlessConsole& hc) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(hc.row(r));
    return rows;
}

// The figures passed in are 15 characters wide, padded on the left, so they fill columns 47 to 61
// and their decimal points line up.
std::string figure_row(std::string_view label, char mark, std::string_view figure) {
    return Columns().at(5, label).at(46, std::string(1, mark)).at(47, figure).padded();
}

// Here the rate and the debt carry their own mark. A debt of 16 characters from column 46 ends in
// column 61, in line with the amounts of figure_row.
std::string category_row(char letter, std::string_view rate, std::string_view debt) {
    const std::string l(1, letter);
    return Columns()
        .at(8, "Int Rate")
        .at(17, l)
        .at(23, rate)
        .at(36, "Debt")
        .at(41, l)
        .at(46, debt)
        .padded();
}

// The ratio is passed in 8 characters wide and fills columns 35 to 42.
std::string ratio_row(char letter, std::string_view ratio) {
    return Columns()
        .at(8, "Debt")
        .at(13, std::string(1, letter))
        .at(15, "to Equity Ratio")
        .at(35, ratio)
        .padded();
}

// Results are 9 characters wide and fill columns 40 to 48, which is the range read back where zero
// results are checked.
std::string result_row(std::string_view label, std::string_view result) {
    return Columns().at(5, label).at(40, result).padded();
}

class ReportPages : public ::testing::Test {
  protected:
    // Tests draw one page after another on the same console and then expect blank rows, so drawing
    // a page has to remove what the previous one left.
    void draw(int page, PageForm form = PageForm::kScreen) {
        draw_report_page(hc.console, page, form, data, titles);
    }
    // Gives the topmost row containing the text, or 0 when there is none, as rows count from 1.
    // "Dividends" is also part of "Earnings After Dividends", but its own row lies above and is
    // found first.
    int row_of(std::string_view text) const {
        for (int r = 1; r <= 25; ++r)
            if (hc.row(r).find(text) != std::string::npos) return r;
        return 0;
    }

    // The letters of the lines that start with `word` at column 8, top to bottom.
    std::string letters_after(std::string_view word) const {
        // The word has to include its trailing blank: "Int Rate " is 9 characters, which puts the
        // letter in column 17, and "Debt " is 5, which puts it in column 13.
        const int letter_col = 8 + static_cast<int>(word.size());
        std::string letters;
        for (int r = 1; r <= 25; ++r)
            if (hc.row(r, 8, letter_col - 1) == word) letters += hc.row(r, letter_col, letter_col);
        return letters;
    }

    // GoogleTest builds a new fixture for each test, so changes to the figures, titles or screen
    // do not carry over.
    testing::HeadlessConsole hc;
    AnalysisData data = testing::three_category_analysis();
    ReportTitles titles = testing::full_titles();
};

TEST_F(ReportPages, PageOneOfThreeCategoriesCellForCell) {
    // Colours are chosen before drawing. The loop below expects them in blank cells too, and the
    // console must still have them afterwards.
    hc.console.set_color(14, 1);
    draw(1);

    std::vector<std::string> expected(25, blank_row());
    expected[1] = Columns().at(5, kTitle).padded();
    expected[2] = Columns().at(5, "For Acme Tools").padded();
    expected[3] = Columns().at(5, "Year 1990").padded();
    expected[5] = figure_row("Equity", '$', "        1000.00");
    expected[6] = figure_row("Dividends", '$', "          40.00");
    expected[7] = figure_row("Earnings After Dividends", '$', "          60.00");
    expected[8] = figure_row("Beginning-of-Period Assets", '$', "        1000.00");
    expected[9] = figure_row("Earnings Before Interest and Taxes", '$', "         150.00");
    expected[10] = figure_row("Tax Rate (decimal percentage)", '%', "           0.34");
    expected[12] = category_row('A', "% 0.05", "$         100.00");
    expected[13] = category_row('B', "% 0.06", "$         200.00");
    expected[14] = category_row('C', "% 0.07", "$         300.00");
    expected[23] = Columns().at(5, kPage1Prompt).padded();
    EXPECT_EQ(screen_rows(hc), expected);

    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            ASSERT_EQ(hc.cell(r, c).fg, 14) << r << "," << c;
            ASSERT_EQ(hc.cell(r, c).bg, 1) << r << "," << c;
        }
    EXPECT_EQ(hc.console.fg(), 14);
    EXPECT_EQ(hc.console.bg(), 1);
}

TEST_F(ReportPages, PageTwoOfThreeCategoriesCellForCell) {
    draw(2);

    std::vector<std::string> expected(25, blank_row());
    // These agree with page one: debts of 100, 200 and 300 over equity of 1000 give 0.10, 0.20 and
    // 0.30, which add up to the total of 0.60.
    expected[1] = ratio_row('A', "    0.10");
    expected[2] = ratio_row('B', "    0.20");
    expected[3] = ratio_row('C', "    0.30");
    expected[5] = result_row("Total Debt to Equity Ratio", "     0.60");
    expected[7] = result_row("EOA (EBIT on Assets)", "     0.15");
    expected[9] = result_row("Earnings Retention Ratio", "     1.50");
    expected[11] = result_row("Sustainable Growth Rate", "     0.20");
    expected[13] = Columns().at(5, "Figures in dollars").padded();
    expected[14] = Columns().at(5, "Unaudited").padded();
    expected[23] = Columns().at(5, kPage2Prompt).padded();
    EXPECT_EQ(screen_rows(hc), expected);
}

TEST_F(ReportPages, DiskFormHasNoPromptsAndFootnotesOneRowLower) {
    draw(1, PageForm::kDisk);
    EXPECT_EQ(hc.row(24), blank_row());
    EXPECT_EQ(row_of("Int Rate C"), 15);

    draw(2, PageForm::kDisk);
    EXPECT_EQ(hc.row(24), blank_row());
    EXPECT_EQ(row_of("Sustainable Growth Rate"), 12);
    EXPECT_EQ(hc.row(13), blank_row());
    EXPECT_EQ(hc.row(14), blank_row());
    // Here k is the number of categories, 3 in this data. On the screen form the same footnote
    // stands on row 14, or k + 11.
    EXPECT_EQ(row_of("Figures in dollars"), 15);  // k + 12
    EXPECT_EQ(row_of("Unaudited"), 16);
}

// The fullest pages: every category and all four titles. Each page starts
// on row 2 (nothing scrolled off the top), its last line lies above the
// prompt with only blanks between, and the prompt's row holds the prompt
// alone, so no line of the page was written over.
TEST_F(ReportPages, FullestPagesEndAboveThePrompt) {
    // Must come before the drawing below. The table's views point at the constants and at the
    // fixture's titles, so the titles must not be reassigned while the loop runs.
    data = testing::ten_category_analysis();
    const struct {
        int page;
        std::string_view first_line;
        std::string_view last_line;
        std::string_view prompt;
    } pages[] = {
        {1, kTitle, "Int Rate J", kPage1Prompt},
        {2, "Debt A to Equity Ratio", titles.footnote2, kPage2Prompt},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        draw(p.page);
        EXPECT_EQ(row_of(p.first_line), 2);
        const int last = row_of(p.last_line);
        // A missing line gives 0, which would pass the check against the prompt row, so it is
        // ruled out first.
        ASSERT_GT(last, 0) << p.last_line << " is not on the page";
        EXPECT_LT(last, kPromptRow);
        for (int r = last + 1; r < kPromptRow; ++r) EXPECT_EQ(hc.row(r), blank_row()) << r;
        EXPECT_EQ(hc.row(kPromptRow), Columns().at(5, p.prompt).padded());
    }
}

TEST_F(ReportPages, EmptyTitlesLeaveTheirRowsOut) {
    titles = {};
    draw(1);
    EXPECT_EQ(row_of(kTitle), 2);
    EXPECT_EQ(hc.row(3), blank_row());
    // With full titles this line stands on row 6. Leaving out the company and subtitle rows moves
    // it up by two, and the category lines with it, from row 13 to row 11.
    EXPECT_EQ(row_of("Equity"), 4);
    EXPECT_EQ(row_of("Tax Rate"), 9);
    EXPECT_EQ(hc.row(10), blank_row());
    EXPECT_EQ(row_of("Int Rate A"), 11);

    draw(2);
    // Page two carries just the footnotes, at its end, so the results keep their rows when the
    // titles are empty.
    EXPECT_EQ(row_of("Sustainable Growth Rate"), 12);
    for (int r = 13; r <= 23; ++r) EXPECT_EQ(hc.row(r), blank_row()) << r;
}

TEST_F(ReportPages, OnlySecondFootnoteTakesTheFirstOnesRow) {
    titles = {"", "", "", "Only this"};
    draw(2);
    // Three categories plus 11, the row the first footnote takes when both are given. The blank
    // row above it stays.
    EXPECT_EQ(row_of("Only this"), 3 + 11);
    EXPECT_EQ(hc.row(13), blank_row());
}

TEST_F(ReportPages, ReportBeforeAnyDataEntryShowsOneZeroCategory) {
    init_analysis_data(data);
    titles = {};
    draw(1);
    // Reading starts at column 47 because the mark in column 46 is a dollar sign on some rows and
    // a percent sign on the tax rate.
    for (int r = 4; r <= 9; ++r) EXPECT_EQ(hc.row(r, 47, 61), "           0.00") << r;
    EXPECT_EQ(hc.row(11), category_row('A', "% 0.00", "$           0.00"));
    EXPECT_EQ(hc.row(12), blank_row());

    draw(2);
    EXPECT_EQ(hc.row(2), ratio_row('A', "    0.00"));
    EXPECT_EQ(hc.row(3), blank_row());
    // With one category the results start on row 4 instead of row 6 and still take every second
    // row.
    for (int r : {4, 6, 8, 10}) EXPECT_EQ(hc.row(r, 40, 48), "     0.00") << r;
}

TEST_F(ReportPages, CategoryLinesFollowTheRoundedCount) {
    const struct {
        float count;
        // Halves go to the even neighbour, so 1.5 and 2.5 both give two categories. A count of 0
        // still shows one.
        std::string letters;
    } cases[] = {{0, "A"}, {1, "A"}, {1.4f, "A"}, {1.5f, "AB"}, {2.5f, "AB"}, {10, "ABCDEFGHIJ"}};
    for (const auto& c : cases) {
        data.set_category_count(c.count);
        // The count function and both pages are checked against the same letters, so the three
        // cannot drift apart.
        EXPECT_EQ(report_category_count(data), static_cast<int>(c.letters.size())) << c.count;
        draw(1);
        EXPECT_EQ(letters_after("Int Rate "), c.letters) << c.count;
        draw(2);
        EXPECT_EQ(letters_after("Debt "), c.letters) << c.count;
    }
}

TEST_F(ReportPages, ZeroDivisorSubstitutesShowAsZeroAmounts) {
    // These fields hold the substitute itself, yet the page has to show 0.00 for them.
    data.equity = ZERO_DIVISOR_SUBSTITUTE;
    data.dividends = ZERO_DIVISOR_SUBSTITUTE;
    data.beginning_assets = ZERO_DIVISOR_SUBSTITUTE;
    draw(1);
    for (std::string_view label : {"Equity", "Dividends", "Beginning-of-Period Assets"})
        EXPECT_EQ(hc.row(row_of(label), 47, 61), "           0.00") << label;
}

TEST_F(ReportPages, LongTextsWrapAndPushLaterLinesDown) {
    // 76 characters fill columns 5..80 of their own row; the next one does not fit
    // after "For " and starts at column 1 of the row below.
    titles.company_name = std::string(76, 'c');
    titles.subtitle = std::string(76, 's');
    draw(1);
    EXPECT_EQ(hc.row(3), Columns().at(5, "For").padded());
    EXPECT_EQ(hc.row(4), Columns().at(1, titles.company_name).padded());
    EXPECT_EQ(hc.row(5), Columns().at(5, titles.subtitle).padded());
    // The name's extra row moves this line from row 6 to row 7. The subtitle ends exactly in
    // column 80 and must not add a further row.
    EXPECT_EQ(row_of("Equity"), 7);
    EXPECT_EQ(row_of("Int Rate A"), 14);
}

}  // namespace
}  // namespace merivs
