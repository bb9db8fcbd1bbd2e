// Batch mode over the SEC's Financial Statement Data Sets: a quarter's
// folder and its zip give the same analyses, in every format, with where
// each figure came from; refusals and --keep-going as for tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/batch_harness.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

namespace merivs {
namespace {

using testing::BatchRun;

// Runs the batch command in-process on a quarter of filings and compares its status, output and
// error text with what is expected. The fixture builds a zip of the quarter's two text files, and
// most tests pass either that zip or the folder through run_batch_on_files, then cut the output
// into lines. Status 0 stands for a run in which each item was analysed, 1 for a run that went on
// past refused items, and 2 for a run refused as a whole. Reports are told apart by the input's
// name, a colon and the accession number, so two runs compare once the input's name is removed.
const std::filesystem::path kQuarter =
    std::filesystem::path(MERIVS_TEST_FIXTURES) / "filings" / "2024q1";

// The quarter's zip, made from the fixture's files in a folder of its own.
class FilingBatch : public ::testing::Test {
  protected:
    // The zip is written in the constructor body, when dir_ already exists because members are
    // initialised first. GoogleTest builds a new fixture object for each test, so each one gets
    // its own zip.
    FilingBatch() {
        testing::make_zip(dir_ / "2024q1.zip", {kQuarter / "sub.txt", kQuarter / "num.txt"});
    }
    std::string zip() const { return (dir_ / "2024q1.zip").string(); }

    // The zip is reached by its path through this directory, so it can still be found in tests
    // that make a second TempDir for files with bare names.
    testing::TempDir dir_{testing::TempDir::Enter::kNo};
};

// Splits at each newline and keeps empty lines: "a\n\nb\n" gives "a", "" and "b". Text after the
// last newline is dropped, so a line counts only if it was ended, and empty output gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The output with every mention of `name` taken out, so that runs over
// differently named inputs compare.
std::string without(std::string text, const std::string& name) {
    // The search starts again from the front after each erase, until nothing is found. The name
    // must not be empty, since an empty string is found at 0 each time and the loop would not end.
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.erase(at, name.size());
    return text;
}

// Runs each output format twice with the same flags, changing only the last argument, and compares
// both the output and the error text.
TEST_F(FilingBatch, TheZipAndTheFolderGiveTheSameBytes) {
    const std::vector<std::vector<std::string>> formats{{"--format", "csv"},
                                                        {"--format", "json"},
                                                        {"--format", "jsonl", "--explain"},
                                                        {"--explain"},
                                                        {"--format", "disk"}};
    for (const std::vector<std::string>& format : formats) {
        SCOPED_TRACE(format.back());
        // Two reports of the quarter cannot be analysed, so without this flag both runs would stop
        // with no output and there would be nothing to compare.
        std::vector<std::string> args{"--keep-going"};
        args.insert(args.end(), format.begin(), format.end());
        std::vector<std::string> zip_args = args;
        zip_args.push_back(zip());
        args.push_back(kQuarter.string());
        const BatchRun folder = testing::run_batch_on_files(args);
        const BatchRun zipped = testing::run_batch_on_files(zip_args);
        // Status 1 says that output was written although some reports were refused.
        EXPECT_EQ(folder.status, 1);
        EXPECT_EQ(zipped.status, 1);
        // Guards the comparison below, which two empty outputs would also pass.
        EXPECT_NE(folder.out, "");
        // Each side loses its own input name, the one part that may differ; what remains of an
        // item's name, such as ":0000444444-24-000007", must match.
        EXPECT_EQ(without(folder.out, kQuarter.string()), without(zipped.out, zip()));
        EXPECT_EQ(without(folder.err, kQuarter.string()), without(zipped.err, zip()));
    }
}

// Without --keep-going a single bad report refuses the whole run: the good reports are not written
// either, yet each bad one gets its own line, in the order of the quarter.
TEST_F(FilingBatch, AnAnalysisWithoutItsFiguresRefusesTheRun) {
    for (const std::string& input : {kQuarter.string(), zip()}) {
        const BatchRun run = testing::run_batch_on_files({"--format", "csv", input});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // The text is compared whole, so a further message, or the same two in the other order,
        // would fail. The loss of 12 million prints as -1.2e+07.
        EXPECT_EQ(run.err, input +
                               ":0000444444-24-000007: the tax rate is not defined: "
                               "pretax_income is -1.2e+07, not positive\n" +
                               input +
                               ":0000555555-24-000002: missing beginning_assets (Assets), ebit "
                               "(OperatingIncomeLoss)\n");
    }
}

TEST_F(FilingBatch, CsvNamesTheReportAndEachInputsTag) {
    const BatchRun run =
        testing::run_batch_on_files({"--format", "csv", "--keep-going", kQuarter.string()});
    const std::vector<std::string> lines = lines_of(run.out);
    // The header and the quarter's seven annual reports, refused ones included. Row n is therefore
    // the nth report: lines[3] is 0000333333 and lines[4] is 0000444444.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(lines[0].starts_with(
        "file,cik,adsh,form,fy,period,sic,unit,equity_tag,tax_rate_tag,dividends_tag,"
        "earnings_after_dividends_tag,beginning_assets_tag,ebit_tag,debt_A_tag,"
        "interest_rate_A_tag,debt_B_tag,interest_rate_B_tag,debt_C_tag,interest_rate_C_tag,"
        "company_name,"))
        << lines[0];
    EXPECT_TRUE(lines[3].starts_with(kQuarter.string() +
                                     ":0000333333-24-000003,333333,0000333333-24-000003,10-K,"
                                     "2023,2023-12-31,7372,USD,StockholdersEquity,"))
        << lines[3];
    // The match begins at the dividends_tag column. With no dividends reported, the earnings come
    // from NetIncomeLoss alone, with nothing subtracted, and debt A and its rate have no tag
    // either.
    EXPECT_NE(lines[3].find(",(none reported),NetIncomeLoss,Assets,OperatingIncomeLoss,"
                            "(none reported),(none reported),"),
              std::string::npos)
        << lines[3];
    // A refused report keeps its place, its identity and its reason.
    EXPECT_TRUE(lines[4].starts_with(kQuarter.string() +
                                     ":0000444444-24-000007,444444,0000444444-24-000007,10-K,"))
        << lines[4];
    // The reason is the last cell of the row. It is quoted because it holds a comma.
    EXPECT_TRUE(
        lines[4].ends_with(",\"the tax rate is not defined: pretax_income is -1.2e+07, "
                           "not positive\""))
        << lines[4];
}

// Choosing only the 20-F leaves one report that can be analysed, so the run ends with 0 without
// --keep-going.
TEST_F(FilingBatch, TheExplanationSaysWhereTheFiguresCameFrom) {
    const BatchRun run =
        testing::run_batch_on_files({"--explain", "--forms", "20-F", "--input", "sec-fsds", zip()});
    EXPECT_EQ(run.status, 0);
    // Takes all from the heading to the end of the output. If the heading is absent, find gives
    // npos and substr throws, which fails the test.
    const std::string block = run.out.substr(run.out.find("           WHERE THE FIGURES"));
    // Balances are marked "instant" and amounts over the year "4 quarters". Beginning assets carry
    // the date one year before the period, and the rate has the unit "pure" instead of a currency.
    // Only debt A is listed, as the report has one category of debt.
    EXPECT_EQ(block,
              "           WHERE THE FIGURES CAME FROM\n"
              "           20-F 0000777777-24-000001, CIK 777777, SIC 3560\n"
              "           Fiscal year 2023, period 2023-12-31, amounts in EUR thousands\n"
              "\n"
              "           equity: StockholdersEquity\n"
              "             2023-12-31, instant, EUR\n"
              "           tax_rate: IncomeTaxExpenseBenefit / "
              "IncomeLossFromContinuingOperationsBeforeIncomeTaxesExtraordinaryItemsNoncontrolling"
              "Interest\n"
              "             2023-12-31, 4 quarters, EUR\n"
              "           dividends: DividendsCommonStockCash\n"
              "             2023-12-31, 4 quarters, EUR\n"
              "           earnings_after_dividends: ProfitLoss - DividendsCommonStockCash\n"
              "             2023-12-31, 4 quarters, EUR\n"
              "           beginning_assets: Assets\n"
              "             2022-12-31, instant, EUR\n"
              "           ebit: OperatingIncomeLoss\n"
              "             2023-12-31, 4 quarters, EUR\n"
              "           debt_A: LongTermDebt\n"
              "             2023-12-31, instant, EUR\n"
              "           interest_rate_A: LongTermDebtWeightedAverageInterestRate\n"
              "             2023-12-31, instant, pure\n");
}

// The ratio is the share of income kept after dividends, 270 000 / 450 000 = 0.6, and it must
// appear in CSV, in JSON and in the explained CSV.
TEST_F(FilingBatch, TheTextbookRetentionStandsBesideTheReports) {
    // Nordlicht keeps 270 000 of 450 000: b is 0.6.
    const BatchRun csv = testing::run_batch_on_files({"--format", "csv", "--forms", "20-F", zip()});
    const std::vector<std::string> lines = lines_of(csv.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(",textbook_retention_ratio,textbook_growth_rate,error"))
        << lines[0];
    // The commas on both sides make this a whole cell, so that 0.65 or 10.6 would not match.
    EXPECT_NE(lines[1].find(",0.6,"), std::string::npos) << lines[1];
    const BatchRun json =
        testing::run_batch_on_files({"--format", "jsonl", "--forms", "20-F", zip()});
    EXPECT_NE(json.out.find("\"textbook_retention_ratio\":0.6,\"textbook_growth_rate\":"),
              std::string::npos)
        << json.out;
    // Explained, they are among the explanation's columns, under the same names.
    const BatchRun explained =
        testing::run_batch_on_files({"--format", "csv", "--explain", "--forms", "20-F", zip()});
    const std::string header = lines_of(explained.out)[0];
    EXPECT_NE(header.find(",break_even_rate,textbook_retention_ratio,textbook_growth_rate,"),
              std::string::npos)
        << header;
    // The first and last places are the same, so the column appears once: the explanation's
    // columns hold it and it is not added again at the end. The check above has already shown that
    // it is there.
    EXPECT_EQ(header.find("textbook_growth_rate"), header.rfind("textbook_growth_rate"));
}

// JSON lines have no header, so lines[0] is the first report and lines[1] the second, 0000333333.
TEST_F(FilingBatch, JsonHasAnObjectPerInput) {
    const BatchRun run = testing::run_batch_on_files(
        {"--format", "jsonl", "--forms", "10-K", "--keep-going", kQuarter.string()});
    const std::vector<std::string> lines = lines_of(run.out);
    // Seven annual reports less the 10-K/A and the 20-F leave five. The two that cannot be
    // analysed are among them and still get an object each.
    ASSERT_EQ(lines.size(), 5u);
    // Calloway reports no dividends and no debt.
    EXPECT_NE(lines[1].find("\"sources\":{\"unit\":\"USD\",\"equity\":{\"tag\":"
                            "\"StockholdersEquity\",\"date\":\"2023-12-31\",\"qtrs\":0,\"unit\":"
                            "\"USD\",\"submission\":\"0000333333-24-000003\"},"),
              std::string::npos)
        << lines[1];
    // A figure that was not reported keeps its keys with null values, and still names the
    // submission that was searched for it.
    EXPECT_NE(lines[1].find("\"dividends\":{\"tag\":null,\"date\":null,\"qtrs\":null,\"unit\":"
                            "null,\"submission\":\"0000333333-24-000003\",\"note\":\"none "
                            "reported\"}"),
              std::string::npos)
        << lines[1];
    // The amendment is a 10-K/A, which --forms 10-K leaves out.
    EXPECT_EQ(run.out.find("0000222222"), std::string::npos);
}

// One run takes three kinds of input, and its rows follow the order of the arguments. The header
// joins the columns of all three, with cells left empty where an input has no such column.
TEST_F(FilingBatch, FilingsGoBesideAnalysisFilesAndTables) {
    const testing::TempDir inputs;
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the run reads it.
        std::ofstream("plain.txt")
            << "equity = 1000\ntax_rate = 0.34\ndividends = 40\nearnings_after_dividends = 60\n"
               "beginning_assets = 1000\nebit = 150\ndebt = 100\ninterest_rate = 0.05\n";
        std::ofstream("book.csv")
            << "ticker,equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,"
               "debt_A,interest_rate_A\nXY,500,0.3,10,20,800,80,300,0.04\n";
    }
    const BatchRun run = testing::run_batch_on_files(
        {"--format", "csv", "--forms", "20-F", "plain.txt", zip(), "book.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with("file,cik,adsh,"));
    // The tag columns go up to debt C although this report has only one debt. The table's own
    // ticker column comes after them.
    EXPECT_NE(lines[0].find(",interest_rate_C_tag,ticker,company_name,"), std::string::npos);
    // The 19 filing columns and the ticker are empty for a plain analysis file.
    EXPECT_TRUE(lines[1].starts_with("plain.txt,,,,,,,,,,,,,,,,,,,,,"));
    EXPECT_TRUE(lines[2].starts_with(zip() + ":0000777777-24-000001,777777,"));
    EXPECT_TRUE(lines[3].starts_with("book.csv:2,,,,,,,,,,,,,,,,,,,,XY,"));
}

TEST(CompanyFactsBatch, TheBulkZipGivesWhatEachCompanysFileGives) {
    const testing::TempDir dir(testing::TempDir::Enter::kNo);
    const std::filesystem::path facts =
        std::filesystem::path(MERIVS_TEST_FIXTURES) / "filings" / "CIK0000111111.json";
    // A second company, with only its name and an empty set of facts.
    const std::filesystem::path other = dir / "CIK0000000002.json";
    { std::ofstream(other) << R"({"cik": 2, "entityName": "Empty Co", "facts": {}})"; }
    // The second company has no facts to analyse. Since the outputs must match, it may add no row,
    // and it must not change the status.
    testing::make_zip(dir / "companyfacts.zip", {facts, other});
    const BatchRun single = testing::run_batch_on_files({"--format", "csv", facts.string()});
    const BatchRun bulk =
        testing::run_batch_on_files({"--format", "csv", (dir / "companyfacts.zip").string()});
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(bulk.status, 0) << bulk.err;
    // The header and one row for each of the two fiscal years in the file.
    EXPECT_EQ(lines_of(single.out).size(), 3u);
    EXPECT_EQ(without(single.out, facts.string()),
              without(bulk.out, (dir / "companyfacts.zip").string()));
    // Company facts head the accession column "accn", where a data set's header has "adsh".
    EXPECT_TRUE(single.out.starts_with("file,cik,accn,form,"));
}

TEST_F(FilingBatch, ADataSetNeedsItsSubmissionsAndNumbers) {
    const testing::TempDir inputs;
    // The files below have bare names, so they are made and looked up in the current directory.
    std::filesystem::create_directory("empty");
    { std::ofstream("empty.zip") << "PK not a zip"; }
    const BatchRun folder = testing::run_batch_on_files({"--input", "sec-fsds", "empty"});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err,
              "empty: not a Financial Statement Data Set: a folder holding sub.txt and num.txt, "
              "or their zip\n");
    // This local variable hides the fixture's zip() for the rest of the test. The file begins with
    // the letters PK, as real zips do, and is still refused.
    const BatchRun zip = testing::run_batch_on_files({"--input", "sec-fsds", "empty.zip"});
    EXPECT_EQ(zip.status, 2);
    EXPECT_EQ(zip.err, "empty.zip: not a zip archive that can be read\n");
    // Going on, it is an item of its own in its place.
    const BatchRun going = testing::run_batch_on_files(
        {"--keep-going", "--format", "csv", "--input", "sec-fsds", "empty.zip", "empty"});
    EXPECT_EQ(going.status, 1);
    const std::vector<std::string> lines = lines_of(going.out);
    // The header and one row for each refused input, in the order of the arguments and not of the
    // runs above.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].starts_with("empty.zip,")) << lines[1];
    // The reason has no comma, so unlike the tax rate's it stands without quotes.
    EXPECT_TRUE(lines[1].ends_with(",not a zip archive that can be read")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("empty,")) << lines[2];
}

}  // namespace
}  // namespace merivs
