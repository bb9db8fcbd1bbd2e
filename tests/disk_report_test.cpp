#include "reports/disk_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/report_pages.h"
#include "support/headless.h"
#include "support/report_example.h"
#include "toolkit/failure.h"
#include "toolkit/user_colors.h"

namespace merivs {
namespace {

using testing::Columns;

constexpr UserColors kColors{14, 1};

// Keeps every screen shown, so that screens later drawn over can be checked.
class RecordingDisplay : public Display {
  public:
    void present(const Screen& screen, int, int, bool) override { shown.push_back(screen); }
    std::vector<Screen> shown;
};

class DiskReport : public ::testing::Test {
  protected:
    void SetUp() override { console.set_color(kColors.user_fg, kColors.user_bg); }
    // `failing`: a notice is expected, and a key for it is typed.
    void run(std::string_view file_name, bool failing = false) {
        keys.type_line(file_name);
        if (failing) keys.type("x");
        report_to_file(console, data, titles, kColors);
    }
    std::string row(int r, int first = 1, int last = 80) const {
        return testing::row_text(console.screen(), r, first, last);
    }
    // What the file must hold: both pages as the disk form draws them, rows 1..R.
    std::string expected_file(int rows) {
        testing::HeadlessConsole hc;
        std::string file;
        for (int page = 1; page <= 2; ++page) {
            draw_report_page(hc.console, page, PageForm::kDisk, data, titles);
            for (int r = 1; r <= rows; ++r) file += "\r\n" + hc.row(r, 1, 79);
        }
        return file;
    }
    void expect_notice(std::string_view message) {
        EXPECT_EQ(row(3, 5, 4 + static_cast<int>(message.size())), message);
        EXPECT_EQ(row(8, 5, 15), "DISK REPORT");
        EXPECT_EQ(console.fg(), kColors.user_fg);
        EXPECT_EQ(console.bg(), kColors.user_bg);
        EXPECT_EQ(keys.remaining(), 0u);
    }

    std::string contents(const std::string& name) const { return files.files.at(name); }

    testing::HeadlessKeys keys;
    RecordingDisplay display;
    testing::MemoryPrinter printer;
    testing::MemoryFileStore files;
    Console console{keys, display, printer, files};
    AnalysisData data = testing::three_category_analysis();
    ReportTitles titles = testing::full_titles();
};

TEST_F(DiskReport, ThreeCategoriesGiveSixteenRowsOfEachPage) {
    run("report.txt");
    const std::string file = contents("report.txt");
    ASSERT_EQ(file.size(), 2592u);
    EXPECT_EQ(file.substr(0, 81), "\r\n" + std::string(79, ' '));
    EXPECT_EQ(file.substr(81, 81),
              "\r\n" + Columns().at(5, "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS").padded(79));
    // Page 2 starts at byte 16 * 81 with its empty first row, then the ratio lines.
    EXPECT_EQ(file.substr(16 * 81, 81), "\r\n" + std::string(79, ' '));
    EXPECT_EQ(file.substr(17 * 81 + 2, 42),
              Columns().at(8, "Debt A to Equity Ratio").at(35, "    0.10").padded(42));
    EXPECT_EQ(file, expected_file(16));
}

TEST_F(DiskReport, NameOpensAsTypedAndShowsUpperCased) {
    run("report.txt");
    EXPECT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files.count("report.txt"), 1u);

    // The panel as it stood when the report was sent.
    const Screen& panel = display.shown.back();
    EXPECT_EQ(testing::row_text(panel, 3, 5, 30), "Disk file name? report.txt");
    EXPECT_EQ(testing::row_text(panel, 5, 5, 43), "Sending report to disk file REPORT.TXT.");
    EXPECT_EQ(testing::row_text(panel, 7, 5, 30), "Press any key to continue.");
    EXPECT_EQ(testing::row_text(panel, 10, 5, 15), "DISK REPORT");
    EXPECT_EQ(panel.at(3, 5).fg, 0);
    EXPECT_EQ(panel.at(3, 5).bg, 7);
}

TEST_F(DiskReport, NameWithBlanksAndShellCharactersIsOneFileName) {
    const std::string name = "my report;$(touch made-by-shell)|'*.txt";
    run(name);
    EXPECT_EQ(files.files.size(), 1u);
    EXPECT_EQ(contents(name), expected_file(16));
}

TEST_F(DiskReport, PagesAreDrawnInThePanelColoursAndNoKeyIsAwaited) {
    run("report.txt");
    EXPECT_EQ(row(12, 5, 27), "Sustainable Growth Rate");
    EXPECT_EQ(console.screen().at(12, 5).fg, 0);
    EXPECT_EQ(console.screen().at(12, 5).bg, 7);
    EXPECT_EQ(console.screen().at(25, 80).bg, 7);
    EXPECT_EQ(console.fg(), kColors.user_fg);
    EXPECT_EQ(console.bg(), kColors.user_bg);
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(DiskReport, ExistingLongerFileIsCutToTheReport) {
    files.files["report.txt"] = std::string(5000, 'x');
    run("report.txt");
    EXPECT_EQ(contents("report.txt"), expected_file(16));
}

TEST_F(DiskReport, RowsFollowTheCountRoundedHalfToEven) {
    data.set_category_count(2.5f);
    run("two.txt");
    EXPECT_EQ(contents("two.txt").size(), 2u * 16 * 81);
    EXPECT_EQ(report_file_rows(data), 16);

    // Before any data entry: 13 rows, so the second footnote (row 14) is left out.
    init_analysis_data(data);
    EXPECT_EQ(report_file_rows(data), 13);
    run("none.txt");
    const std::string file = contents("none.txt");
    ASSERT_EQ(file.size(), 2u * 13 * 81);
    EXPECT_NE(file.find("Figures in dollars"), std::string::npos);
    EXPECT_EQ(file.find("Unaudited"), std::string::npos);
}

// The messages themselves are the file store's (see file_store_test).
TEST_F(DiskReport, FileThatCannotBeOpenedIsReportedBeforeAnyPageIsDrawn) {
    files.fail_open = failure::kPathNotFound;
    run("no-such-folder/report.txt", true);
    expect_notice(failure::kPathNotFound);
    EXPECT_EQ(files.contents_made, 0);
    EXPECT_TRUE(files.files.empty());
}

TEST_F(DiskReport, FileThatCannotBeWrittenIsReportedAndKeepsItsOldContents) {
    const std::string old_report = "an older report\r\n";
    files.files["old.txt"] = old_report;
    files.fail_write = failure::kDiskFull;
    run("old.txt", true);
    expect_notice(failure::kDiskFull);
    EXPECT_EQ(contents("old.txt"), old_report);
}

}  // namespace
}  // namespace merivs
