#include "analysis/kept_analysis.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/analysis_file.h"
#include "analysis/analysis_file_writer.h"
#include "shell/app.h"
#include "shell/program.h"
#include "support/headless.h"
#include "toolkit/failure.h"
#include "toolkit/keys.h"

namespace merivs {
namespace {

using testing::HeadlessConsole;
using testing::ScriptExhausted;

constexpr const char* kExample =
    "company_name = Example, Inc\n"
    "equity = 1000\n"
    "tax_rate = 0.34\n"
    "dividends = 40\n"
    "earnings_after_dividends = 60\n"
    "beginning_assets = 1000\n"
    "ebit = 150\n"
    "debt = 100, 200\n"
    "interest_rate = 0.05, 0.06\n";

// The program started as `merivs acme.txt` on the example, over a headless console.
class KeptAnalysisTest : public ::testing::Test {
  protected:
    KeptAnalysisTest() {
        const AnalysisFile file = parse_analysis_file(kExample);
        app.kept = KeptAnalysis{"acme.txt", file.data, file.titles};
        app.titles = screen_titles(file.titles);
    }

    void run_until_idle() { EXPECT_THROW(run_program(app), ScriptExhausted); }
    std::string saved() const {
        const auto file = hc.files.files.find("acme.txt");
        return file == hc.files.files.end() ? "" : file->second;
    }
    // The example as saved with `equity` in place of its own.
    static std::string example_with_equity(float equity) {
        AnalysisFile file = parse_analysis_file(kExample);
        file.data.equity = equity;
        return analysis_file_text(file.data, file.titles);
    }
    // ENTER on Enter Data and at its form; the bar stands on Print Report.
    void start_entry() {
        hc.keys.type(keys::kUp);
        hc.keys.type(keys::kEnter);
        hc.keys.type(keys::kEnter);
    }
    // Through the questions after the debts: equity `equity`, the rest kept, then Y.
    void finish_entry(const std::string& equity) {
        hc.keys.type_line(equity);
        for (int question = 0; question < 7; ++question) hc.keys.type(keys::kEnter);
        hc.keys.type_line("y");
    }

    HeadlessConsole hc;
    App app{hc.console};
};

TEST_F(KeptAnalysisTest, StartsComputedWithTheBarOnPrintReport) {
    run_until_idle();
    EXPECT_EQ(app.menu_row, 9);
    EXPECT_EQ(hc.cell(9, 4), (Cell{'P', 15, 0}));
    EXPECT_NE(app.data.growth_rate, 0.0f);
    EXPECT_EQ(saved(), "");
}

TEST_F(KeptAnalysisTest, ConfirmedEntryIsSavedWithOnlyTheChangedFigure) {
    start_entry();
    for (int question = 0; question < 3; ++question) hc.keys.type(keys::kEnter);
    finish_entry("2000");
    run_until_idle();
    EXPECT_EQ(saved(), example_with_equity(2000.0f));
    EXPECT_EQ(app.menu_row, 9);
    EXPECT_EQ(app.data.equity, 2000.0f);
}

TEST_F(KeptAnalysisTest, CompletedTitlesAreSavedBeforeTheReport) {
    hc.keys.type(keys::kEnter);  // Print Report
    hc.keys.type(keys::kEnter);  // the company name, comma and all, kept
    hc.keys.type_line("FY 2026");
    hc.keys.type(keys::kEnter);
    hc.keys.type(keys::kEnter);
    run_until_idle();
    EXPECT_EQ(hc.row(3, 5, 19), "Send report to:");
    AnalysisFile file = parse_analysis_file(saved());
    EXPECT_EQ(file.titles.company_name, "Example, Inc");
    EXPECT_EQ(file.titles.subtitle, "FY 2026");
}

// A failed save says so and loses nothing: the record holds the new
// figures, the file its old bytes, and the next save writes them all.
TEST_F(KeptAnalysisTest, FailedSaveShowsThePanelAndKeepsTheRecord) {
    hc.files.files["acme.txt"] = kExample;
    hc.files.fail_write = failure::kPermissionDenied;
    start_entry();
    for (int question = 0; question < 3; ++question) hc.keys.type(keys::kEnter);
    finish_entry("2000");
    run_until_idle();
    EXPECT_EQ(hc.row(3, 5, 44), "acme.txt is not saved: Permission denied");
    EXPECT_EQ(hc.row(8, 5, 17), "ANALYSIS FILE");
    EXPECT_EQ(saved(), kExample);
    EXPECT_EQ(app.data.equity, 2000.0f);

    hc.files.fail_write.clear();
    hc.keys.type(" ");           // leaves the panel
    hc.keys.type(keys::kEnter);  // Print Report
    for (int title = 0; title < 4; ++title) hc.keys.type(keys::kEnter);
    run_until_idle();
    EXPECT_EQ(saved(), example_with_equity(2000.0f));
}

// A title shown as the file has it is written back as it was, characters
// the report's character set lacks included; one edited is written as shown.
TEST_F(KeptAnalysisTest, TitlesKeepTheFilesCharacters) {
    app.kept->titles.subtitle = "5 \u20ac caf\u00e9";
    app.titles = screen_titles(app.kept->titles);
    EXPECT_EQ(app.titles.subtitle, "5 ? caf\x82");
    for (int title = 0; title < 3; ++title) hc.keys.type(keys::kEnter);
    hc.keys.type_line("\x82t\x82");  // footnote 1
    hc.keys.type(keys::kEnter);
    run_until_idle();
    const AnalysisFile file = parse_analysis_file(saved());
    EXPECT_EQ(file.titles.company_name, "Example, Inc");
    EXPECT_EQ(file.titles.subtitle, "5 \u20ac caf\u00e9");
    EXPECT_EQ(file.titles.footnote1, "\u00e9t\u00e9");
}

TEST_F(KeptAnalysisTest, WithoutAFileNothingIsOfferedOrSaved) {
    App plain(hc.console);
    for (int i = 0; i < 5; ++i) hc.keys.type(keys::kDown);
    hc.keys.type(keys::kEnter);
    hc.keys.type(keys::kEnter);
    EXPECT_THROW(run_program(plain), ScriptExhausted);
    EXPECT_EQ(hc.row(3, 61, 64), "?   ");
    EXPECT_EQ(hc.files.files.count("acme.txt"), 0u);
}

TEST(AnalysisDownloadName, TheCompanyNameMadeSafe) {
    const std::pair<std::string, std::string> cases[] = {
        {"Example Manufacturing Co.", "Example-Manufacturing-Co.txt"},
        {"Smith, Jones & Co", "Smith-Jones-Co.txt"},
        {"../../etc/passwd", "etc-passwd.txt"},
        {"Caf\u00e9 M\u00fcnchen", "Caf-M-nchen.txt"},
        {"", "analysis.txt"},
        {"  \u20ac \"", "analysis.txt"},
        {std::string(70, 'x'), std::string(60, 'x') + ".txt"},
    };
    for (const auto& [company, file] : cases) EXPECT_EQ(analysis_download_name(company), file);
}

// What batch mode refuses, and a file whose calculation overflows.
TEST(ReadKeptAnalysis, RefusesWhatBatchModeRefuses) {
    EXPECT_EQ(read_kept_analysis(kExample).titles.company_name, "Example, Inc");
    const auto refusal = [](const std::string& text) -> std::string {
        try {
            read_kept_analysis(text);
        } catch (const InputError& error) {
            return std::to_string(error.line()) + ": " + error.what();
        }
        return "accepted";
    };
    EXPECT_EQ(refusal("equity = x\n"), "1: equity: \"x\" is not a figure");
    EXPECT_EQ(refusal(std::string(kAnalysisFileLimit + 1, '#')), "0: larger than 1 MiB");
    const std::string overflowing =
        "equity = 0\ntax_rate = 0\ndividends = 0\nearnings_after_dividends = 100000000\n"
        "beginning_assets = 0\nebit = 100000000\ndebt = 100000000\ninterest_rate = 0\n";
    EXPECT_TRUE(refusal(overflowing).starts_with("0: Overflow")) << refusal(overflowing);
    for (const char* table : {"book.csv", "BOOK.CSV", "a.Csv"}) EXPECT_TRUE(names_a_table(table));
    for (const char* file : {"book.txt", "csv", "book.csv.txt"}) EXPECT_FALSE(names_a_table(file));
}

}  // namespace
}  // namespace merivs
