// Tables as spreadsheets and data vendors export them (tests/fixtures/tables):
// each gives the figures of the same two companies written as analysis
// files, with its own columns and its titles carried through.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/csv_records.h"
#include "support/batch_harness.h"

namespace merivs {
namespace {

using testing::BatchRun;

// This company has two values each under debt and interest_rate and the second has one, so a table
// must bring over lists as well as single values. The fractions in 1234567.5 and 515432.5 would
// show a decimal mark taken for a grouping one.
const std::string kFirst =
    "equity = 1234567.5\ntax_rate = 0.34\ndividends = 40000\nearnings_after_dividends = 60000\n"
    "beginning_assets = 2000000\nebit = 150000\ndebt = 250000, 515432.5\n"
    "interest_rate = 0.05, 0.065\n";
// Comes second in the tables too: the comparison goes row by row, so a fixture that lists the
// companies in the other order would fail.
const std::string kSecond =
    "equity = 500000\ntax_rate = 0.3\ndividends = 10000\nearnings_after_dividends = 20000\n"
    "beginning_assets = 800000\nebit = 80000\ndebt = 300000\ninterest_rate = 0.04\n";

// Gives a fixture's bytes unchanged. A file that cannot be opened gives an empty string, which is
// recorded here as a failure under its name; the caller then goes on with the empty text, since
// ASSERT macros cannot be used in a function that returns a value.
std::string fixture(const std::string& name) {
    std::ifstream file(std::string(MERIVS_TEST_FIXTURES) + "/tables/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << name;
    return bytes.str();
}

// The cells of each row of a CSV output.
std::vector<std::vector<std::string>> csv_rows(std::string text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string_view> cells;
    // There is no step in the loop header because split_record moves pos past the record it has
    // read. Empty text gives no rows, and figures_of then throws at its at(0).
    for (std::size_t pos = 0; pos < text.size();) {
        split_record(text, pos, ',', cells, 1);
        // The cells are copied into strings because the vector of views is used again for the next
        // record.
        rows.emplace_back(cells.begin(), cells.end());
    }
    return rows;
}

// Each row's cells from category_count on: every figure, none of the names.
std::vector<std::vector<std::string>> figures_of(const std::string& csv) {
    auto rows = csv_rows(csv);
    const auto& header = rows.at(0);
    const auto first = std::find(header.begin(), header.end(), "category_count") - header.begin();
    // The position was taken as a number, not kept as an iterator, because the header row is cut
    // in this loop as well. A row needs at least that many cells.
    for (auto& row : rows) row.erase(row.begin(), row.begin() + first);
    return rows;
}

// The name is both the last argument and the key of the file held in memory, so the program finds
// the fixture's bytes under it and its messages open with the bare name, as in
// "european-export.csv:1:".
BatchRun run(const std::vector<std::string>& args, const std::string& name) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--input", "csv", name});
    return testing::run_batch_in_memory(all, {{name, fixture(name)}});
}

TEST(TableFixtures, EachExportGivesTheFiguresOfTheSameAnalyses) {
    const BatchRun files =
        testing::run_batch_in_memory({"--format", "csv", "first.txt", "second.txt"},
                                     {{"first.txt", kFirst}, {"second.txt", kSecond}});
    ASSERT_EQ(files.status, 0) << files.err;
    const auto expected = figures_of(files.out);
    for (const char* name :
         {"spreadsheet-export.csv", "european-export.csv", "unicode-text-export.txt",
          "vendor-table.csv", "blank-rows.csv", "titles-any-script.csv", "us-text-export.txt"}) {
        SCOPED_TRACE(name);
        const BatchRun table = run({"--format", "csv"}, name);
        ASSERT_EQ(table.status, 0) << table.err;
        EXPECT_EQ(table.err, "");
        // Row 0 is the header, so the names and order of the figure columns are compared along
        // with the figures.
        EXPECT_EQ(figures_of(table.out), expected);
    }
    // The separator found is the one given; another is refused by the header.
    EXPECT_EQ(run({"--format", "csv", "--separator", ";"}, "european-export.csv").out,
              run({"--format", "csv"}, "european-export.csv").out);
    EXPECT_EQ(run({"--format", "csv", "--separator=tab"}, "unicode-text-export.txt").status, 0);
    const BatchRun forced = run({"--format", "csv", "--separator", ","}, "european-export.csv");
    EXPECT_EQ(forced.status, 2);
    EXPECT_TRUE(forced.err.starts_with("european-export.csv:1: equity, tax_rate,")) << forced.err;
}

// Tables separated by ";" or tabs whose figures have decimal points, read
// with them throughout: "1.250" beside "1.25" or "0.100" is not 1250.
TEST(TableFixtures, DecimalPointsBesideSemicolonsOrTabsHoldForTheWholeTable) {
    const struct {
        const char* table;
        std::string analysis;
        // Rows of figures without the header; each of them must equal the one row that the
        // analysis file gives.
        int rows;
    } cases[] = {
        {"swiss-points.csv",
         "equity = 1000\ntax_rate = 0.25\ndividends = 1.25\nearnings_after_dividends = 60\n"
         "beginning_assets = 1600\nebit = 240\ndebt = 600\ninterest_rate = 0.05\n",
         2},
        {"unicode-points.txt",
         "equity = 1000\ntax_rate = 0.1\ndividends = 40\nearnings_after_dividends = 60\n"
         "beginning_assets = 1000\nebit = 150\ndebt = 2.5\ninterest_rate = 0.05\n",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const BatchRun file = testing::run_batch_in_memory({"--format", "csv", "firm.txt"},
                                                           {{"firm.txt", c.analysis}});
        ASSERT_EQ(file.status, 0) << file.err;
        const BatchRun table = run({"--format", "csv"}, c.table);
        ASSERT_EQ(table.status, 0) << table.err;
        const auto rows = figures_of(table.out);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rows) + 1);
        for (std::size_t row = 1; row < rows.size(); ++row)
            EXPECT_EQ(rows[row], figures_of(file.out).at(1));
    }
}

TEST(TableFixtures, TheTablesOwnColumnsAreCarriedThrough) {
    const BatchRun csv = run({"--format", "csv"}, "vendor-table.csv");
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = csv_rows(csv.out);
    EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 4),
              (std::vector<std::string>{"file", "Ticker", "Sector", "company_name"}));
    EXPECT_EQ(std::vector<std::string>(rows[2].begin(), rows[2].begin() + 4),
              (std::vector<std::string>{"vendor-table.csv:3", "SEC", "Consumer, Retail",
                                        "Second Trading"}));

    // JSON keeps the two kinds of column apart: Ticker and Sector go under "extra", while
    // company_name goes under "titles".
    const BatchRun json = run({"--format", "jsonl"}, "vendor-table.csv");
    EXPECT_NE(
        json.out.find(
            R"("file":"vendor-table.csv:3","extra":{"Ticker":"SEC","Sector":"Consumer, Retail"},"titles":{"company_name":"Second Trading")"),
        std::string::npos)
        << json.out;

    // An output read back keeps them, after its own file column.
    const BatchRun again = testing::run_batch_in_memory(
        {"--format", "csv", "--input", "csv", "out"}, {{"out", csv.out}});
    ASSERT_EQ(again.status, 0) << again.err;
    const auto again_rows = csv_rows(again.out);
    EXPECT_EQ(again_rows[0], rows[0]);
    // The file cell is left out because it now names "out" instead of the vendor table. The
    // headers above match in full, so the file column was not carried through a second time.
    EXPECT_EQ(std::vector<std::string>(again_rows[2].begin() + 1, again_rows[2].end()),
              std::vector<std::string>(rows[2].begin() + 1, rows[2].end()));
}

TEST(TableFixtures, TitlesInAnyScriptAreWrittenAsGivenAndReportedWithQuestionMarks) {
    const BatchRun csv = run({"--format", "csv"}, "titles-any-script.csv");
    const auto rows = csv_rows(csv.out);
    EXPECT_EQ(rows[1][1], "Bj\xC3\xB8rn \xC3\x98lsen & S\xC3\xB8n");
    EXPECT_EQ(rows[1][2], "Q3 2024 \xE2\x80\x93 unaudited");
    EXPECT_EQ(rows[2][1], "Smith \xE2\x80\x93 Jones, Ltd");
    const BatchRun json = run({"--format", "json"}, "titles-any-script.csv");
    EXPECT_NE(json.out.find("\"subtitle\": \"\xC3\x85rsrapport \xE6\x9D\xB1\xE4\xBA\xAC\""),
              std::string::npos);
    // The report's code page has no ø, Ø, en dash or kanji; it has Å.
    const BatchRun listing = run({}, "titles-any-script.csv");
    EXPECT_NE(listing.out.find("Bj?rn ?lsen & S?n"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("Q3 2024 ? unaudited"), std::string::npos);
    EXPECT_NE(listing.out.find("\xC3\x85rsrapport ??"), std::string::npos);
    const BatchRun disk = run({"--format", "disk"}, "titles-any-script.csv");
    EXPECT_NE(disk.out.find("Smith ? Jones, Ltd"), std::string::npos);
    // The disk format writes Å as the single byte 0x8F, where the listing above has it as the two
    // bytes of UTF-8.
    EXPECT_NE(disk.out.find("\x8Frsrapport ??"), std::string::npos);
}

}  // namespace
}  // namespace merivs
