/*
 * Checks the report menu from its first question to the chosen report. A run takes four title
 * lines, then a key for the destination, then whatever the chosen report asks for, so each test
 * scripts its input in that order before calling run(). The titles are written back into the
 * fixture's object, where later checks find them. A script that ends too early throws
 * ScriptExhausted, which two tests use to stop the menu in the middle and look at the screen.
 */
#include "reports/report_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "support/headless.h"
#include "support/report_example.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"
#include "toolkit/user_colors.h"

namespace merivs {
namespace {

constexpr UserColors kColors{14, 1};

class ReportMenu : public ::testing::Test {
  protected:
    // The console begins in the colours that run() passes on, so the checks at the end of a test
    // show whether the panels' 0 on 7 was undone.
    void SetUp() override { hc.console.set_color(kColors.user_fg, kColors.user_bg); }
    void answer_titles(std::string_view company, std::string_view subtitle,
                       std::string_view footnote1, std::string_view footnote2) {
        for (std::string_view answer : {company, subtitle, footnote1, footnote2})
            hc.keys.type_line(answer);
    }
    void run() { report_menu(hc.console, data, titles, kColors); }

    testing::HeadlessConsole hc;
    AnalysisData data = testing::three_category_analysis();
    ReportTitles titles;
};

TEST_F(ReportMenu, TitlesScreenAsksAtItsColumns) {
    hc.keys.type_line("Acme Tools");
    hc.keys.type_line("Year 1990");
    // Two answers for four questions stop the run while the third is being asked. That is why row
    // 7 already ends in "? " with the cursor at column 39, right behind it, and row 9 has its
    // label but no question mark yet.
    EXPECT_THROW(run(), testing::ScriptExhausted);  // waiting at the third question

    EXPECT_EQ(hc.row(2, 3, 77), "\xDA" + std::string(73, '\xC4') + "\xBF");
    EXPECT_EQ(hc.row(11, 3, 3), "\xC3");
    EXPECT_EQ(hc.row(3, 5, 48), "Name of Company or Business . . ? Acme Tools");
    EXPECT_EQ(hc.row(5, 5, 47), "Report Subtitle or Date . . . . ? Year 1990");
    EXPECT_EQ(hc.row(7, 5, 38), "Footnote #1 . . . . . . . . . . ? ");
    EXPECT_EQ(hc.row(9, 5, 35), "Footnote #2 . . . . . . . . . .");
    EXPECT_EQ(hc.row(12, 5, 14), "PRINT MENU");
    EXPECT_EQ(hc.console.cursor_row(), 7);
    EXPECT_EQ(hc.console.cursor_col(), 39);
    // One column each from the label, the question mark and the two ends of the ten-character
    // reply in columns 39 to 48: typed text takes the panel's colours too.
    for (int col : {5, 37, 39, 48}) {
        EXPECT_EQ(hc.cell(3, col).fg, 0) << col;
        EXPECT_EQ(hc.cell(3, col).bg, 7) << col;
    }
}

TEST_F(ReportMenu, DestinationMenuWaitsInTheUserColours) {
    answer_titles("", "", "", "");
    EXPECT_THROW(run(), testing::ScriptExhausted);

    EXPECT_EQ(hc.row(2, 3, 42), "\xDA" + std::string(38, '\xC4') + "\xBF");
    EXPECT_EQ(hc.row(3, 5, 19), "Send report to:");
    EXPECT_EQ(hc.row(5, 8, 15), "(S)creen");
    EXPECT_EQ(hc.row(7, 8, 16), "(P)rinter");
    EXPECT_EQ(hc.row(9, 8, 18), "(D)isk File");
    EXPECT_EQ(hc.row(11, 8, 36), "(ENTER) - Return to Main Menu");
    EXPECT_EQ(hc.row(13, 3, 3), "\xC3");
    EXPECT_EQ(hc.row(14, 5, 14), "PRINT MENU");
    EXPECT_EQ(hc.cell(5, 8).fg, 0);
    EXPECT_EQ(hc.cell(5, 8).bg, 7);
    // The panel's cells are 0 on 7, yet the console's current colours must already be the user's
    // while the menu waits for a key.
    EXPECT_EQ(hc.console.fg(), kColors.user_fg);
    EXPECT_EQ(hc.console.bg(), kColors.user_bg);
}

// Blanks around an answer are dropped. In the second round an empty answer clears the title from
// the first one; it does not mean "keep the old text".
TEST_F(ReportMenu, AnswersReplaceTheTitlesEachTime) {
    answer_titles("Acme Tools", "  Year 1990  ", "Figures in dollars", "Unaudited");
    hc.keys.type(keys::kEnter);
    run();
    EXPECT_EQ(titles.company_name, "Acme Tools");
    EXPECT_EQ(titles.subtitle, "Year 1990");
    EXPECT_EQ(titles.footnote1, "Figures in dollars");
    EXPECT_EQ(titles.footnote2, "Unaudited");

    answer_titles("", "", "", "");
    hc.keys.type(keys::kEnter);
    run();
    EXPECT_EQ(titles.company_name, "");
    EXPECT_EQ(titles.subtitle, "");
    EXPECT_EQ(titles.footnote1, "");
    EXPECT_EQ(titles.footnote2, "");
}

// The last two keys of the list are extended keys whose scan codes equal the letters S and P; a
// menu that looked at the code alone would take them for a choice. A key that left the menu early
// would leave the rest of the script behind, so remaining() would not be 0.
TEST_F(ReportMenu, OnlyEnterAndTheThreeLettersLeaveTheMenu) {
    answer_titles("", "", "", "");
    for (const std::string& key : {keys::kEscape, std::string("x"), std::string("Q"), keys::kUp,
                                   keys::kPageDown, keys::extended('S'), keys::extended('P')})
        hc.keys.type(key);
    hc.keys.type(keys::kEnter);
    run();
    EXPECT_EQ(hc.keys.remaining(), 0u);
    // ENTER returns at once: the caller redraws the main screen.
    EXPECT_EQ(hc.row(3, 5, 19), "Send report to:");
    EXPECT_EQ(hc.console.fg(), kColors.user_fg);
    EXPECT_EQ(hc.console.bg(), kColors.user_bg);
}

TEST_F(ReportMenu, ScreenLetterEitherCase) {
    for (std::string_view letter : {"s", "S"}) {
        answer_titles("Acme Tools", "", "", "");
        hc.keys.type(std::string(letter));
        // Escape ends the screen report on its first page, which is still on the screen when the
        // menu returns.
        hc.keys.type(keys::kEscape);
        run();
        EXPECT_EQ(hc.row(3, 5, 18), "For Acme Tools") << letter;
        EXPECT_EQ(hc.row(24, 5, 10), "Page 1") << letter;
        EXPECT_EQ(hc.keys.remaining(), 0u) << letter;
        EXPECT_EQ(hc.console.fg(), kColors.user_fg);
        EXPECT_EQ(hc.console.bg(), kColors.user_bg);
    }
}

TEST_F(ReportMenu, PrinterLetterPrintsWithTheNewTitles) {
    answer_titles("Acme Tools", "", "", "");
    hc.keys.type("p");
    hc.keys.type("x");  // the key the printer report waits for
    run();
    EXPECT_EQ(hc.printer.jobs, 1);
    EXPECT_NE(hc.printer.printed.find("For Acme Tools"), std::string::npos);
    EXPECT_EQ(hc.keys.remaining(), 0u);
}

// This letter and the "p" above are lower case; the failing reports below use the capitals, so
// both forms are covered.
TEST_F(ReportMenu, DiskLetterWritesTheFile) {
    answer_titles("", "", "", "");
    hc.keys.type("d");
    hc.keys.type_line("report.txt");
    run();
    // The size pins the whole listing without titles: a dropped line or an extra blank would
    // change it.
    EXPECT_EQ(hc.files.files.at("report.txt").size(), 2592u);
    EXPECT_EQ(hc.keys.remaining(), 0u);
    EXPECT_EQ(hc.console.fg(), kColors.user_fg);
    EXPECT_EQ(hc.console.bg(), kColors.user_bg);
}

TEST_F(ReportMenu, FailedReportKeepsTitlesAndRecord) {
    hc.printer.fail_with = failure::kDeviceUnavailable;
    hc.files.fail_open = failure::kPathNotFound;
    const struct {
        const char* letter;
        const char* message;
    } cases[] = {{"P", failure::kDeviceUnavailable}, {"D", failure::kPathNotFound}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        answer_titles("Acme Tools", "Year 1990", "", "Unaudited");
        hc.keys.type(c.letter);
        // The disk report asks for a file name before it tries to open the file; the printer
        // report has no such question, and an extra line would be taken as its key.
        if (std::string_view(c.letter) == "D") hc.keys.type_line("no-such-folder/report.txt");
        hc.keys.type("x");  // the notice's key
        // Copied anew for each case, so the comparison covers just this run.
        const AnalysisData before = data;
        run();
        // The message starts at column 5, so one of n characters ends at column 4 + n: 18
        // characters end at column 22.
        EXPECT_EQ(hc.row(3, 5, 4 + static_cast<int>(std::strlen(c.message))), c.message);
        EXPECT_EQ(titles.company_name, "Acme Tools");
        EXPECT_EQ(titles.subtitle, "Year 1990");
        EXPECT_EQ(titles.footnote2, "Unaudited");
        EXPECT_EQ(data.debt, before.debt);
        EXPECT_EQ(data.category_count(), before.category_count());
        EXPECT_EQ(data.growth_rate, before.growth_rate);
        EXPECT_EQ(hc.keys.remaining(), 0u);
        EXPECT_EQ(hc.console.fg(), kColors.user_fg);
        EXPECT_EQ(hc.console.bg(), kColors.user_bg);
    }
}

}  // namespace
}  // namespace merivs
