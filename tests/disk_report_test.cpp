#include "reports/disk_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/growth.h"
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
    void run(std::string_view file_name, bool failing = false,
             std::span<const OwnFile> own_files = {}) {
        keys.type_line(file_name);
        if (failing) keys.type("x");
        report_to_file(console, data, titles, kColors, own_files);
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

TEST_F(DiskReport, RowsFollowTheCountRoundedHalfToEvenAndHoldTheLastFootnote) {
    const struct {
        float count;
        int rows;
    } cases[] = {
        {3, 16},
        {10, 23},
        {1.4f, 14},
        {2.5f, 16},  // 13 + 2.5 rounded to the even neighbour
        // The second footnote stands on row k + 13, one below 13 + count
        // (k = 1 for a count of 0, 4 for 3.5): the pages grow to hold it.
        {0, 14},
        {3.5f, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        data.set_category_count(c.count);
        EXPECT_EQ(report_file_rows(data, titles), c.rows);
        run("report.txt");
        const std::string file = contents("report.txt");
        EXPECT_EQ(file.size(), 2u * static_cast<std::size_t>(c.rows) * 81);
        EXPECT_NE(file.find("Unaudited"), std::string::npos);
    }
}

// A title in `length` characters that tells where each of them stands.
std::string long_title(std::string_view name, std::size_t length) {
    std::string title;
    for (int n = 0; title.size() < length; ++n)
        title += std::string(name) + std::to_string(n) + " ";
    title.resize(length);
    return title;
}

// Each page of a report file as one text, its rows run together.
std::vector<std::string> file_pages(const std::string& file, int rows) {
    std::vector<std::string> pages(2);
    for (int row = 0; row < 2 * rows; ++row) {
        const std::string line = file.substr(static_cast<std::size_t>(row) * 81, 81);
        EXPECT_EQ(line.substr(0, 2), "\r\n");
        EXPECT_EQ(line.find_first_of("\r\n", 2), std::string::npos);
        pages[static_cast<std::size_t>(row / rows)] += line.substr(2);
    }
    return pages;
}

TEST_F(DiskReport, LongTitlesReachTheFileWholeAndPushNoLineOut) {
    const struct {
        std::size_t length;
        float count;
    } cases[] = {{100, 3}, {200, 3}, {255, 3}, {100, 10}, {200, 10}, {255, 10}, {80, 3}, {80, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " characters, " + std::to_string(c.count) +
                     " categories");
        data = testing::three_category_analysis();
        data.set_category_count(c.count);
        titles = {long_title("company", c.length), long_title("subtitle", c.length),
                  long_title("first", c.length), long_title("second", c.length)};
        run("report.txt");
        const std::string file = contents("report.txt");
        const int rows = report_file_rows(data, titles);
        EXPECT_GE(rows, 13 + static_cast<int>(c.count));
        ASSERT_EQ(file.size(), 2u * static_cast<std::size_t>(rows) * 81);

        const std::vector<std::string> pages = file_pages(file, rows);
        for (const std::string* title : {&titles.company_name, &titles.subtitle})
            EXPECT_NE(pages[0].find(*title), std::string::npos) << *title;
        for (const std::string* title : {&titles.footnote1, &titles.footnote2})
            EXPECT_NE(pages[1].find(*title), std::string::npos) << *title;
        for (const Category category : data.categories()) {
            const std::string letter(1, category.letter);
            EXPECT_NE(pages[0].find("Int Rate " + letter), std::string::npos) << letter;
            EXPECT_NE(pages[1].find("Debt " + letter + " to Equity Ratio"), std::string::npos)
                << letter;
        }
        for (const char* label : {"Tax Rate", "Sustainable Growth Rate"})
            EXPECT_NE((pages[0] + pages[1]).find(label), std::string::npos) << label;
    }
}

TEST_F(DiskReport, TitleOfEightyCharactersWrapsBeforeColumnEighty) {
    titles.subtitle = long_title("subtitle", 80);
    run("report.txt");
    const std::string file = contents("report.txt");
    // The screen puts it in columns 1..80 of row 5, after the blanks up to
    // column 5 on row 4; the file has its 80th character on row 6, and one
    // row more on each page for the categories pushed down.
    ASSERT_EQ(file.size(), 2u * 17 * 81);
    const auto row = [&](int r) {
        return file.substr(static_cast<std::size_t>(r - 1) * 81 + 2, 79);
    };
    EXPECT_EQ(row(5), titles.subtitle.substr(0, 79));
    EXPECT_EQ(row(6), Columns().at(1, titles.subtitle.substr(79)).padded(79));
    EXPECT_EQ(row(8).substr(4, 6), "Equity");
    EXPECT_EQ(row(17).substr(7, 10), "Int Rate C");
}

// Today's file is the screen's rows 1..13 + count, columns 1..79: where every
// title stays on its row and above that row, the file keeps those bytes.
TEST_F(DiskReport, ReportsWhoseTitlesFitKeepTheScreensBytes) {
    std::mt19937 random(1990);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Any character of the report's set but the control codes and the line breaks.
    const auto title = [&](int longest) {
        std::string text(static_cast<std::size_t>(pick(0, 1) == 0 ? 0 : pick(1, longest)), ' ');
        for (char& c : text) {
            c = static_cast<char>(pick(32, 254));
            if (c == 127) c = '~';
        }
        return text;
    };
    int compared = 0;
    for (int n = 0; n < 300; ++n) {
        data = AnalysisData();
        data.set_category_count(static_cast<float>(pick(0, 20)) / 2.0f);
        for (const Category c : data.categories()) {
            data.debt[c.index()] = static_cast<float>(pick(0, 1'000'000)) / 4.0f;
            data.interest_rate[c.index()] = static_cast<float>(pick(0, 200)) / 1000.0f;
        }
        data.equity = static_cast<float>(pick(0, 10'000'000));
        data.tax_rate = static_cast<float>(pick(0, 60)) / 100.0f;
        data.dividends = static_cast<float>(pick(0, 100'000));
        data.earnings_after_dividends = static_cast<float>(pick(-100'000, 1'000'000));
        data.beginning_assets = static_cast<float>(pick(0, 20'000'000));
        data.ebit = static_cast<float>(pick(-1'000'000, 5'000'000));
        if (compute_growth(data) != GrowthOutcome::kComputed) continue;
        // "For " and the company name end by column 79, the others too.
        titles = {title(71), title(75), title(75), title(75)};

        const int today = static_cast<int>(std::lrint(13.0f + data.category_count()));
        const std::string screen = expected_file(today);
        const std::string file = report_file_bytes(data, titles);
        // The second footnote may stand below row 13 + count (see above).
        if (screen.find(titles.footnote2) == std::string::npos) {
            EXPECT_EQ(file.size(), 2u * static_cast<std::size_t>(today + 1) * 81);
            continue;
        }
        ASSERT_EQ(file, screen) << n;
        ++compared;
    }
    EXPECT_GT(compared, 200);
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

// A name that leads to one of the program's files, or would stand for a
// page it finds by name in the working folder, is refused; nothing is written.
TEST_F(DiskReport, NamesOfTheProgramsOwnFilesAreRefused) {
    const OwnFile own[] = {{"acme.txt", "the analysis file"},
                           {"merivs1.txt", "an information page", true}};
    const std::pair<const char*, const char*> refused[] = {
        {"acme.txt", "the analysis file"},        {"./acme.txt", "the analysis file"},
        {"merivs1.txt", "an information page"},   {"MERIVS1.TXT", "an information page"},
        {"./Merivs1.txt", "an information page"},
    };
    for (const auto& [name, what] : refused) {
        SCOPED_TRACE(name);
        run(name, true, own);
        expect_notice(std::string(name) + " is " + what + "; the report needs another name");
        EXPECT_TRUE(files.files.empty());
    }
    for (const char* name : {"acme.txt.bak", "pages/merivs1.txt", "merivs1.txt.old"}) {
        run(name, false, own);
        EXPECT_EQ(files.files.count(name), 1u) << name;
    }
}

}  // namespace
}  // namespace merivs
