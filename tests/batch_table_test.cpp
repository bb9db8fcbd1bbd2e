// Batch mode over CSV tables of analyses: the header and row rules, RFC
// 4180 cells, streaming from standard input, and the output being the same
// whatever the source and the number of threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/csv_records.h"
#include "support/batch_harness.h"

namespace merivs {
namespace {

using testing::BatchRun;

// Twelve columns, with the line feed included. Tests put columns of their own in front by writing
// "name," before it, or cut the line feed off and append columns from the 13th on; the column
// numbers in the expected messages depend on these positions.
const std::string kHeader =
    "equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,debt_A,"
    "interest_rate_A,debt_B,interest_rate_B,debt_C,interest_rate_C\n";
const std::string kThreeCategories = "1000,0.34,40,60,1000,150,100,0.05,200,0.06,300,0.07\n";
// The four empty cells at the end are those of categories B and C, so the row still has twelve
// cells as the header demands.
const std::string kOneCategory = "500,0.3,10,20,800,80,300,0.04,,,,\n";

// The same figures as in kThreeCategories, written as an analysis file: the debts and rates of the
// three categories become lists. The two must be changed together, since tests compare the output
// of one with that of the other.
const std::string kThreeCategoryFile =
    "equity = 1000\ntax_rate = 0.34\ndividends = 40\nearnings_after_dividends = 60\n"
    "beginning_assets = 1000\nebit = 150\ndebt = 100, 200, 300\n"
    "interest_rate = 0.05, 0.06, 0.07\n";
// The analysis-file form of kOneCategory, to be kept in step with it.
const std::string kOneCategoryFile =
    "equity = 500\ntax_rate = 0.3\ndividends = 10\nearnings_after_dividends = 20\n"
    "beginning_assets = 800\nebit = 80\ndebt = 300\ninterest_rate = 0.04\n";

// Serves the runs where it does not matter how many bytes a read returns; tests that do care make
// their own MemoryBatchFiles.
BatchRun run(const std::vector<std::string>& args,
             const std::map<std::string, std::string>& files) {
    return testing::run_batch_in_memory(args, files);
}

// Splits at every line feed, also at one inside a quoted cell, so a CSV row with such a cell gives
// two entries. Text after the last line feed is dropped.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// `table` with its commas made semicolons.
std::string semicolons(std::string table) {
    // Every comma is changed, decimal commas too, so callers convert only the header and write the
    // rows by hand.
    std::replace(table.begin(), table.end(), ',', ';');
    return table;
}

// A CSV output row without its first cell, the file.
std::string after_file(const std::string& row) {
    // Cuts at the first comma and keeps it, so the file name must not hold one. A row with no
    // comma at all would make substr throw.
    return row.substr(row.find(','));
}

// A table row and an analysis file with the same figures must lead to the same report, in the same
// order.
TEST(BatchTable, RowsGiveTheSameOutputAsAnalysisFiles) {
    const std::map<std::string, std::string> files{
        {"firms.csv", kHeader + kThreeCategories + kOneCategory},
        {"three.txt", kThreeCategoryFile},
        {"one.txt", kOneCategoryFile}};
    for (const char* format : {"listing", "disk", "csv"}) {
        SCOPED_TRACE(format);
        const BatchRun table = run({"--format", format, "firms.csv"}, files);
        const BatchRun single = run({"--format", format, "three.txt", "one.txt"}, files);
        ASSERT_EQ(table.status, 0) << table.err;
        ASSERT_EQ(single.status, 0) << single.err;
        // Listing and disk output must agree to the byte. The csv format cannot, because a row
        // from a table is named by file and line and an analysis file only by its name.
        if (std::string(format) != "csv") {
            EXPECT_EQ(table.out, single.out);
            continue;
        }
        // The same rows but for the file cell, which names the row's line.
        const auto table_rows = lines_of(table.out);
        const auto single_rows = lines_of(single.out);
        ASSERT_EQ(table_rows.size(), 3u);
        EXPECT_EQ(table_rows[0], single_rows[0]);
        EXPECT_TRUE(table_rows[1].starts_with("firms.csv:2,")) << table_rows[1];
        EXPECT_TRUE(table_rows[2].starts_with("firms.csv:3,")) << table_rows[2];
        for (std::size_t i = 1; i < 3; ++i)
            EXPECT_EQ(after_file(table_rows[i]), after_file(single_rows[i]));
    }
}

// Writes four analyses as CSV, gives that output back to the program as a table and compares the
// two outputs. A figure written too short, or a title quoted wrongly, would not survive the round
// trip.
TEST(BatchTable, TheCsvOutputReadsBackToTheSameResults) {
    const std::string titled =
        kThreeCategoryFile + "company_name = Smith, \"Jones\" & Café\nfootnote2 = # one\n";
    // Figures at the edges of single precision. 999999936 is the last float below 1000000000, as
    // floats of that size lie 64 apart; 0.99999994 is the last one below 1; 1e-45 is read as the
    // smallest float above zero.
    const std::string explained_and_extreme =
        "equity = -999999936\ntax_rate = -1\ndividends = 0\nearnings_after_dividends = 1e-30\n"
        "beginning_assets = 0\nebit = 999999936\ndebt = 0.1, 7.038531e-26, -3.4e30\n"
        "interest_rate = -3.4028234e38, -1e-45, 0.99999994\n";
    // Written "-0", which the program reads back as negative zero.
    const std::string negative_zeros =
        "equity = 500\ntax_rate = 0.3\ndividends = 10\nearnings_after_dividends = 20\n"
        "beginning_assets = 800\nebit = -0\ndebt = 300\ninterest_rate = -0\n";
    for (const bool explain : {false, true}) {
        std::vector<std::string> args{"--format", "csv", "a.txt", "b.txt", "c.txt", "d.txt"};
        // The option goes in front of the rest, where it applies to the run without disturbing the
        // list of files.
        if (explain) args.insert(args.begin(), "--explain");
        const BatchRun first = run(args, {{"a.txt", titled},
                                          {"b.txt", kOneCategoryFile},
                                          {"c.txt", explained_and_extreme},
                                          {"d.txt", negative_zeros}});
        ASSERT_EQ(first.status, 0) << first.err;
        // The name "out" does not end in .csv, so the table has to be announced with --input csv.
        std::vector<std::string> again{"--format", "csv", "--input", "csv", "out"};
        if (explain) again.insert(again.begin(), "--explain");
        const BatchRun second = run(again, {{"out", first.out}});
        ASSERT_EQ(second.status, 0) << second.err;
        const auto first_rows = lines_of(first.out);
        const auto second_rows = lines_of(second.out);
        ASSERT_EQ(first_rows.size(), second_rows.size());
        // The output's own extra columns, such as the file and the results, must be recognised on
        // the way back. Were they taken as columns of the table's own, they would be written again
        // and the header would grow.
        EXPECT_EQ(first_rows[0], second_rows[0]);
        // The zero divisors come back as the 1E-7 the calculation put in
        // their place, which gives the same results but not the warnings
        // about zeros (the cell before the last, the empty error).
        const auto without_warnings = [explain](const std::string& row) {
            // A row here ends with a comma, as its error cell is empty. Starting the search at
            // size - 2 passes over that comma and finds an earlier one, and the row is cut there.
            // Without --explain there is no such cell and the row is kept whole.
            return explain ? row.substr(0, row.rfind(',', row.size() - 2)) : row;
        };
        // Starts at 1 because the header was compared above, file column included.
        for (std::size_t i = 1; i < first_rows.size(); ++i)
            EXPECT_EQ(without_warnings(after_file(first_rows[i])),
                      without_warnings(after_file(second_rows[i])));
    }
}

// The byte order mark is a literal of its own: joined to the next one, the "c" of company_name
// would be read as another hex digit of the escape.
TEST(BatchTable, CellsFollowRfc4180) {
    // Columns in another order, a byte order mark, CR LF rows, quoted cells
    // with doubled quotes, commas and a line break (in a column that is
    // passed over), a blank line, and a last row without a line end.
    const std::string table =
        "\xEF\xBB\xBF"
        "company_name,ebit,beginning_assets,earnings_after_dividends,dividends,tax_rate,equity,"
        "interest_rate_A,debt_A,warnings\r\n"
        "\"Smith, \"\"Jones\"\" & Co\",150,1000,60,40,0.34,1000,0.05,100,\"two\r\nlines\"\r\n"
        "\r\n"
        "Plain,80,800,20,10,0.3,500,0.04,300,\"\"\r\n"
        "\"\",80,800,20,10,0.3,500,0.04, 300 ,";
    const BatchRun batch = run({"--format", "json", "firms.csv"}, {{"firms.csv", table}});
    ASSERT_EQ(batch.status, 0) << batch.err;
    // The doubled quotes of the CSV cell are single quotes in the title, and JSON then writes them
    // with a backslash.
    EXPECT_NE(batch.out.find(R"("company_name": "Smith, \"Jones\" & Co")"), std::string::npos)
        << batch.out;
    // Line numbers count the line break inside the quotes.
    EXPECT_NE(batch.out.find(R"("file": "firms.csv:2")"), std::string::npos);
    EXPECT_NE(batch.out.find(R"("file": "firms.csv:5")"), std::string::npos);
    EXPECT_NE(batch.out.find(R"("file": "firms.csv:6")"), std::string::npos);
    EXPECT_NE(batch.out.find(R"("company_name": "Plain")"), std::string::npos);
}

// The column "address" is none of the analysis's, so its cells are carried through to the output.
// A tab, a CR and a line feed must come out unchanged there, although a title may not hold them.
TEST(BatchTable, OwnCellsKeepTheirTabsAndLineBreaks) {
    const BatchRun batch =
        run({"--format", "csv", "t.csv"},
            {{"t.csv",
              "address," + kHeader + "\"1 Main St\r\nSpringfield\tUSA\"," + kThreeCategories}});
    ASSERT_EQ(batch.status, 0) << batch.err;
    // The cell stands right after the file cell, and the empty title follows it.
    EXPECT_NE(batch.out.find("\nt.csv:2,\"1 Main St\r\nSpringfield\tUSA\",,"), std::string::npos)
        << batch.out;
}

TEST(BatchTable, CsvSafeGuardsTextCellsASpreadsheetWouldRun) {
    const struct {
        // This text is put between quotes when the table is built, so a quote inside it has to be
        // doubled already.
        std::string cell;     // in the table, as a quoted cell
        std::string as_is;    // written without --csv-safe
        std::string guarded;  // written with it
    } cases[] = {
        {"=1+1", "=1+1", "'=1+1"},
        {"+cmd|' /C calc'!A0", "+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-2+3", "-2+3", "'-2+3"},
        {"@SUM(1)", "@SUM(1)", "'@SUM(1)"},
        {"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")", "\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
         "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"\t=1", "\t=1", "'\t=1"},
        {"\r=1", "\"\r=1\"", "\"'\r=1\""},
        // Numbers stay numbers; text with a formula's mark later is no formula.
        {"-5", "-5", "-5"},
        {"+1.5e3", "+1.5e3", "+1.5e3"},
        {"-.25", "-.25", "-.25"},
        {"a=b", "a=b", "a=b"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // The same text as an own cell and as a title (which holds no
        // control character), with a negative figure beside them.
        const bool title_too = c.cell.find_first_of("\t\r") == std::string::npos;
        // A cell with a tab or a CR would be refused as a title, so the title is then a plain T.
        // The equity of -1000 stands in each row to show that a negative figure gets no
        // apostrophe.
        const std::string table = "ticker,company_name," + kHeader + "\"" + c.cell + "\"," +
                                  (title_too ? "\"" + c.cell + "\"" : "T") +
                                  ",-1000,0.34,40,60,1000,150,100,0.05,,,,\n";
        for (const bool guarded : {false, true}) {
            std::vector<std::string> args{"--format", "csv", "t.csv"};
            if (guarded) args.insert(args.begin(), "--csv-safe");
            const BatchRun batch = run(args, {{"t.csv", table}});
            ASSERT_EQ(batch.status, 0) << batch.err;
            // The same row is expected in both runs but for the apostrophe in front of the text
            // cells.
            const std::string& written = guarded ? c.guarded : c.as_is;
            EXPECT_NE(batch.out.find("\nt.csv:2," + written + "," + (title_too ? written : "T") +
                                     ",,,,1,-1000,0.34,"),
                      std::string::npos)
                << batch.out;
        }
    }
    // The file, a column's name, and a message that starts with an option.
    const BatchRun batch =
        run({"--csv-safe", "--format", "csv", "--keep-going", "--set", "debt_B=1", "--", "-x.csv"},
            {{"-x.csv", "=name," + kHeader + "1," + kOneCategory}});
    // Setting debt_B on an analysis with one category fails, and --keep-going turns that into a
    // row with an error and status 1. The "--" is needed because the file name starts with a dash.
    EXPECT_EQ(batch.status, 1);
    // The header is guarded as well, since a column's name comes from the table.
    EXPECT_TRUE(batch.out.starts_with("file,'=name,")) << batch.out;
    EXPECT_NE(batch.out.find("\n'-x.csv:2,1,"), std::string::npos) << batch.out;
    // The message starts with a dash and so gets the apostrophe, which goes inside the quotes that
    // its comma calls for.
    EXPECT_NE(batch.out.find(",\"'--set debt_B is set, but the analysis has 1 category\"\n"),
              std::string::npos)
        << batch.out;
}

// A table refused at any row must leave the output empty and give just the one message, with the
// line and, where a single cell is at fault, the column.
TEST(BatchTable, BadTablesAreRefusedByLineAndColumn) {
    // The length of this row matters below, where its line feed is cut off to append more cells.
    const std::string good_row = kThreeCategories;
    const struct {
        std::string table;
        std::string message;
    } cases[] = {
        {"", "t.csv:1: no header row; a table starts with its column names"},
        // Every missing name at once, and the names not used beside them.
        {"Equty, Tax_Rate ,dividends,earnings_after_dividends,beginning_assets,ebitt,debt_A,"
         "interest_rate_A,ticker\n",
         "t.csv:1: equity, ebit missing; columns not used: Equty, ebitt, ticker"},
        {"equity;ebit\n",
         "t.csv:1: tax_rate, dividends, earnings_after_dividends, beginning_assets, debt_A, "
         "interest_rate_A missing (read with \";\" as the separator)"},
        {kHeader.substr(0, kHeader.size() - 1) + ",,\n" + good_row.substr(0, good_row.size() - 1) +
             ",,\n" + good_row.substr(0, good_row.size() - 1) + ", ,x\n",
         "t.csv:3:14: column 14 has no name in the header, but this row has \"x\" in it"},
        {kHeader.substr(0, kHeader.size() - 1) + ",equity\n",
         "t.csv:1: column \"equity\" is given twice (columns 1 and 13)"},
        {"tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,debt_A,"
         "interest_rate_A\n",
         "t.csv:1: equity missing"},
        {"equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,"
         "interest_rate_A\n",
         "t.csv:1: debt_A missing"},
        {"equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,debt_A,"
         "interest_rate_A,debt_B\n",
         "t.csv:1: column \"debt_B\" without \"interest_rate_B\""},
        {"equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,debt_A,"
         "interest_rate_A,debt_C,interest_rate_C\n",
         "t.csv:1: column \"debt_C\" without \"debt_B\""},
        {"\"equity\"x\n", "t.csv:1: text after the closing quote of a cell"},
        {"equity,\"tax_rate\n", "t.csv:1: a quoted cell is not closed"},
        {kHeader + good_row + "1000,0.34,40,60,1000,\"1,5\",100,0.05,,,,\n",
         "t.csv:3:6: ebit: \"1,5\" is not a figure; with \",\" as the separator a figure has a "
         "decimal point, and \",\" may group thousands in threes (\"1,234,567.50\")"},
        {semicolons(kHeader) + "1000;0.34;40;60;1000;2.480.75,25;100;0.05;;;;\n",
         "t.csv:2:6: ebit: \"2.480.75,25\" is not a figure; with \";\" as the separator a figure "
         "has a decimal comma with \".\" grouping thousands in threes (\"1.234.567,50\"), or a "
         "decimal point with \",\" grouping them (\"1,234,567.50\")"},
        // One decimal mark in a table, shown by its figures or given.
        {semicolons(kHeader) + "1000;0,34;40;60;1000;150;100;0,05;;;;\n" +
             "1000;0.34;40;60;1000;150;100;0,05;;;;\n",
         "t.csv:3:2: tax_rate: \"0.34\" has a decimal point, but \"0,34\" on line 2, column 2 "
         "has a decimal comma; a table has one decimal mark (--decimal . or , gives it)"},
        {semicolons(kHeader) + "1000;34%;40;60;1000;1,900;100;5%;;;;\n",
         "t.csv:2:6: ebit: \"1,900\" reads with a decimal point or a decimal comma, and no figure "
         "in the table shows which the table has; give it with --decimal . or --decimal ,"},
        {kHeader.substr(0, kHeader.size() - 1) + ",debt_K,interest_rate_K\n",
         "t.csv:1: column \"debt_K\": a table has at most ten debt categories, A to J"},
        {kHeader.substr(0, kHeader.size() - 1) + ",Interest Rate Z\n",
         "t.csv:1: column \"Interest Rate Z\": a table has at most ten debt categories, A to J"},
        {kHeader.substr(0, kHeader.size() - 1) + ",Debt-A\n",
         "t.csv:1: column \"Debt-A\" is given twice (columns 7 and 13)"},
        {kHeader.substr(0, kHeader.size() - 1) + ",ticker,ticker\n",
         "t.csv:1: column \"ticker\" is given twice (columns 13 and 14)"},
        {kHeader + "1000,1.5,40,60,1000,150,100,0.05,,,,\n",
         "t.csv:2:2: tax_rate: 1.5 is above 1; a rate is a decimal fraction (0.35 for 35 per "
         "cent)"},
        {kHeader + "1000,0.34,40,60,1000,150,100,0.05,999999968,0.06,,\n",
         "t.csv:2:9: debt_B: 999999968 is held as 1000000000 in single precision, above "
         "999999999, the largest amount"},
        {kHeader + "1000,0.34,40,60,1000,1e39,100,0.05,,,,\n",
         "t.csv:2:6: ebit: 1e39 is out of the single-precision range"},
        {kHeader + ",0.34,40,60,1000,150,100,0.05,,,,\n", "t.csv:2:1: equity: no figure"},
        {kHeader + "1000,0.34,40,60,1000,150,100,0.05,200,,,\n",
         "t.csv:2:10: interest_rate_B: no figure, but debt_B has one"},
        {kHeader + "1000,0.34,40,60,1000,150,100,0.05,,0.06,,\n",
         "t.csv:2:9: debt_B: no figure, but interest_rate_B has one"},
        {kHeader + "1000,0.34,40,60,1000,150,100,0.05,,,300,0.07\n",
         "t.csv:2:11: debt_C has a figure but debt_B has none; categories run from A without a "
         "gap"},
        {kHeader + "1000,0.34,40,60,1000,150,,,,,,\n",
         "t.csv:2:7: debt_A: no figure; a row has 1 to 10 debt categories"},
        {kHeader + "1000,0.34,40,60,1000,150,100,0.05\n",
         "t.csv:2: 8 cells, but the header has 12 columns"},
        // Cells beyond the header's are counted, blank or not, quoted or not.
        {kHeader + good_row + kThreeCategories.substr(0, kThreeCategories.size() - 1) +
             ", ,\"x,y\"," + std::string(100000, ',') + "\n",
         "t.csv:3: 100015 cells, but the header has 12 columns"},
        {kHeader + std::string(50000, ',') + " \t," + std::string(50000, ',') + "\"\"\n" +
             "1000,0.34\n",
         "t.csv:3: 2 cells, but the header has 12 columns"},
        {"company_name," + kHeader + "\"two\nlines\"," + good_row,
         "t.csv:2:1: company_name: U+000A is a control character, not allowed in a title"},
        {"company_name," + kHeader + "\xFF," + good_row, "t.csv:2:1: company_name: not UTF-8 text"},
        // A table's own cells are written as they are, so what a terminal
        // would act on is refused there: a title set and the screen cleared.
        {"ticker," + kHeader + "ACME," + good_row + "\"AC\x1b]2;x\x07\x1b[2J\"," + good_row,
         "t.csv:3:1: ticker: U+001B is a control character, not allowed in a table's own column"},
        {kHeader.substr(0, kHeader.size() - 1) + ",note\n" +
             good_row.substr(0, good_row.size() - 1) + ",\xc2\x9b" + "2J\n",
         "t.csv:2:13: note: U+009B is a control character, not allowed in a table's own column"},
        {kHeader.substr(0, kHeader.size() - 1) + ",note\n" +
             good_row.substr(0, good_row.size() - 1) + ",\x7f\n",
         "t.csv:2:13: note: U+007F is a control character, not allowed in a table's own column"},
        {"\"tick\x1b[2Jer\"," + kHeader + "ACME," + good_row,
         "t.csv:1:1: tick\\x1B[2Jer: U+001B is a control character, not allowed in a table's own "
         "column"},
        {kHeader + good_row + "\"x\ny\"," + std::string(1, '\0') + good_row,
         "t.csv:4: a NUL byte; a table is text"},
        {kHeader + good_row + "\"" + std::string(kCsvRecordLimit, 'x'),
         "t.csv:3: a row longer than 1 MiB"},
        {kHeader + good_row + "1000,\"0.34\n", "t.csv:3: a quoted cell is not closed"},
        {std::string("\xFF\xFE"
                     "e\0\n\0\x00\xDC",
                     8),
         "t.csv:2: not UTF-16 text: half a surrogate pair"},
        {std::string("\xFE\xFF\0e\0", 5), "t.csv:1: not UTF-16 text: an odd byte at the end"},
    };
    // The count of 100015 cells is made up of the row's 12, the blank one, the quoted "x,y" that
    // counts as one, the empty one after it, and 100000 more from the run of commas.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The good analysis file after the table must produce no output either.
        const BatchRun batch = run({"--format", "csv", "t.csv", "firm.txt"},
                                   {{"t.csv", c.table}, {"firm.txt", kOneCategoryFile}});
        EXPECT_EQ(batch.status, 2);
        EXPECT_EQ(batch.out, "");
        // The whole of standard error is compared, so a second message for the same table, or one
        // about firm.txt, would fail.
        EXPECT_EQ(batch.err, c.message + "\n");
    }
}

// Standard input cannot be read twice, so its rows are written before the later ones have been
// checked. Unlike a file, it may therefore leave output behind when a row is bad.
TEST(BatchTable, StandardInputIsWrittenAsItComesAndABadRowEndsTheRun) {
    const std::string table = kHeader + kThreeCategories + kOneCategory +
                              "1000,0.34,40,60,1000,x,100,0.05,,,,\n" + kThreeCategories;
    const BatchRun batch = run({"--format", "csv", "--input", "csv", "-"}, {{"-", table}});
    EXPECT_EQ(batch.status, 2);
    const auto rows = lines_of(batch.out);
    // The header and the two good rows before the bad one. The good row after it is not written,
    // since the run ends there.
    ASSERT_EQ(rows.size(), 3u) << batch.out;
    // In the output standard input is called "-", while the messages spell it out.
    EXPECT_TRUE(rows[2].starts_with("-:3,"));
    EXPECT_EQ(batch.err, "standard input:4:6: ebit: \"x\" is not a figure\n");

    // A bad header is found before anything is written.
    const BatchRun header = run({"--format", "json", "--input", "csv", "-"}, {{"-", "ebit\n"}});
    EXPECT_EQ(header.status, 2);
    // Not even the opening bracket of the JSON array may have been written.
    EXPECT_EQ(header.out, "");
}

// The ebit cell of each row of a CSV output.
std::vector<std::string> ebits(const std::string& csv) {
    std::string text = csv;
    std::vector<std::string> column;
    std::vector<std::string_view> cells;
    std::size_t at = 0;
    // The loop has no step of its own: split_record moves `pos` on to the next record and so
    // brings the loop to its end.
    for (std::size_t pos = 0; pos < text.size();) {
        split_record(text, pos, ',', cells, 1);
        // True only for the header record, as `column` gets an entry on each pass. If there is no
        // ebit column, the index is the number of cells, and the at() below throws.
        if (column.empty() && at == 0)
            at = static_cast<std::size_t>(std::find(cells.begin(), cells.end(), "ebit") -
                                          cells.begin());
        // The cell is copied into a string, because `cells` is used again for the next record.
        column.emplace_back(cells.at(at));
    }
    // Removes the header's own "ebit". The text must hold at least a header row, since erasing
    // from an empty vector is undefined.
    column.erase(column.begin());
    return column;
}

TEST(BatchTable, ATableHasOneDecimalMarkFromItsFiguresOrGiven) {
    // "1,900" is decided by the decimal comma a row after it shows.
    const std::string later = semicolons(kHeader) + "1000;34%;40;60;1000;1,900;100;5%;;;;\n" +
                              "1000;34%;40;60;1000;150;100;0,05;;;;\n";
    const BatchRun file = run({"--format", "csv", "t.csv"}, {{"t.csv", later}});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(ebits(file.out), (std::vector<std::string>{"1.9", "150"}));
    // Giving the mark that the table shows anyway must change nothing.
    EXPECT_EQ(run({"--format", "csv", "--decimal", ",", "t.csv"}, {{"t.csv", later}}).out,
              file.out);
    const BatchRun point = run({"--format", "csv", "--decimal=.", "t.csv"}, {{"t.csv", later}});
    EXPECT_EQ(point.status, 2);
    EXPECT_EQ(point.err,
              "t.csv:3:8: interest_rate_A: \"0,05\" has a decimal comma, but --decimal . gives the "
              "table a decimal point\n");

    // Read as it comes, a table is not read ahead: the mark must be shown
    // before a figure that reads either way.
    const std::vector<std::string> streamed{"--format", "csv", "--input", "csv", "-"};
    const BatchRun stream = run(streamed, {{"-", later}});
    EXPECT_EQ(stream.status, 2);
    EXPECT_EQ(stream.err,
              "standard input:2:6: ebit: \"1,900\" reads with a decimal point or a decimal comma, "
              "and no figure before it shows which the table has; give it with --decimal . or "
              "--decimal ,\n");
    // Now the deciding 0,05 comes first. After it 1,900 is 1.9, and 1.900 is 1900 with the point
    // grouping thousands.
    const std::string earlier = semicolons(kHeader) + "1000;34%;40;60;1000;150;100;0,05;;;;\n" +
                                "1000;34%;40;60;1000;1,900;100;5%;;;;\n" +
                                "1000;34%;40;60;1000;1.900;100;5%;;;;\n";
    const BatchRun shown = run(streamed, {{"-", earlier}});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(ebits(shown.out), (std::vector<std::string>{"150", "1.9", "1900"}));

    // A figure alone that reads either way, read as --decimal says.
    const std::string alone =
        "equity\ttax_rate\tdividends\tearnings_after_dividends\t"
        "beginning_assets\tebit\tdebt_A\tinterest_rate_A\n"
        "1000\t34%\t40\t60\t1000\t1,900\t100\t5%\n";
    // The table is separated by tabs and no figure in it settles the mark, so the option alone
    // makes the difference between 1.9 and 1900.
    for (const auto& [decimal, ebit] : {std::pair{",", "1.9"}, std::pair{".", "1900"}}) {
        const BatchRun given =
            run({"--format", "csv", "--decimal", decimal, "t.csv"}, {{"t.csv", alone}});
        ASSERT_EQ(given.status, 0) << given.err;
        EXPECT_EQ(ebits(given.out), std::vector<std::string>{ebit});
    }
    // With comma separators the decimal mark is the point.
    const BatchRun comma = run({"--decimal", ",", "t.csv"}, {{"t.csv", kHeader + kOneCategory}});
    EXPECT_EQ(comma.status, 2);
    EXPECT_EQ(comma.err,
              "t.csv:1: --decimal , does not go with \",\" as the separator: a comma there "
              "separates the cells or groups thousands, and the decimal mark is the point\n");
}

// Names are matched after case, blanks, dashes, points and underscores are set aside. A name that
// still does not match is kept as a column of the table's own, with a hint when it is close to a
// known one that the header lacks.
TEST(BatchTable, ColumnNamesMatchWithoutCaseBlanksOrJoiningMarks) {
    const std::string header =
        "Company Name,EQUITY,Tax Rate,dividends,Earnings-After-Dividends,beginning.assets,Ebit,"
        "Debt A,interest rate a,debt-b,INTEREST_RATE_B,debt_c,interest_rate_c,subtitel,ticker\n";
    const std::string row = "Acme,1000,0.34,40,60,1000,150,100,0.05,200,0.06,300,0.07,x,ACM\n";
    const std::string file = "company_name = Acme\n" + kThreeCategoryFile;
    for (const char* jobs : {"1", "3"}) {
        // Two equal rows and two thread counts show that the notice belongs to the table and is
        // not repeated for each row or thread.
        const BatchRun table = run({"--jobs", jobs, "t.csv"}, {{"t.csv", header + row + row}});
        ASSERT_EQ(table.status, 0) << table.err;
        const BatchRun single = run({"a.txt", "a.txt"}, {{"a.txt", file}});
        // The listing has no place for the table's own columns, so it must equal that of the two
        // analysis files.
        EXPECT_EQ(table.out, single.out);
        // Said once for the table, after every name matched.
        EXPECT_EQ(table.err,
                  "merivs: t.csv: column \"subtitel\" is not one of the analysis's; did you mean "
                  "\"subtitle\"?\n");
    }
    // A name close to one the header has is a column of the table's own.
    const BatchRun two = run({"--input", "csv", "-"},
                             {{"-",
                               "equty,tax_rat,ebit,dividends,earnings_after_dividends,"
                               "beginning_assets,Debt A,Interest_Rate_A,equity,"
                               "tax_rate\n" +
                                   std::string("1,0.3,150,40,60,1000,100,0.05,1000,0.3\n")}});
    EXPECT_EQ(two.status, 0) << two.err;
    // "equty" and "tax_rat" are close to known names, but the header has "equity" and "tax_rate"
    // too, so there is nothing to suggest.
    EXPECT_EQ(two.err, "");
    // A category's name is made as the names are, and the notice names it whole.
    const BatchRun category =
        run({"t.csv"}, {{"t.csv",
                         "equity,tax_rate,ebit,dividends,earnings_after_dividends,"
                         "beginning_assets,debt_A,interest_rate_A,Debt_B_B\n"
                         "1000,0.3,150,40,60,1000,100,0.05,x\n"}});
    EXPECT_EQ(category.status, 0) << category.err;
    EXPECT_EQ(category.err,
              "merivs: t.csv: column \"Debt_B_B\" is not one of the analysis's; did you mean "
              "\"debt_B\"?\n");
}

TEST(BatchTable, AnOverflowingRowKeepsItsPlaceWithNoResults) {
    const std::string table = "ticker," + kHeader + "A," + kThreeCategories +
                              "B,0,0,0,100000000,0,100000000,100000000,0,,,,\n" + "C," +
                              kOneCategory;
    const std::map<std::string, std::string> files{{"firms.csv", table}};
    const BatchRun csv = run({"--format", "csv", "firms.csv"}, files);
    // Status 1 and not 2: the inputs were read without fault, and each analysis has its row.
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.err,
              "firms.csv:3: Overflow: a step of the calculation leaves the single-precision "
              "range; the analysis is written with no results\n");
    const auto rows = lines_of(csv.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].ends_with(",error"));
    EXPECT_TRUE(rows[1].starts_with("firms.csv:2,A,")) << rows[1];
    // The error column is the last one and empty for a good row, hence the comma at the end.
    EXPECT_TRUE(rows[1].ends_with(",")) << rows[1];
    // Its inputs, empty results and the error.
    EXPECT_EQ(rows[2],
              "firms.csv:3,B,,,,,1,0,0,0,1e+08,0,1e+08,,,,,,,1e+08,0,,,,,,,,,,,,,,Overflow");
    EXPECT_TRUE(rows[3].starts_with("firms.csv:4,C,")) << rows[3];

    const BatchRun json = run({"--format", "jsonl", "firms.csv"}, files);
    EXPECT_EQ(json.status, 1);
    const auto objects = lines_of(json.out);
    // One object for each row of the table, as jsonl has no header.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_NE(objects[1].find(R"("file":"firms.csv:3","extra":{"ticker":"B"})"), std::string::npos)
        << objects[1];
    EXPECT_NE(objects[1].find(R"("results":null)"), std::string::npos) << objects[1];
    EXPECT_TRUE(objects[1].ends_with(R"(,"error":"Overflow"})")) << objects[1];
    // A good analysis has no error key at all in JSON, where the CSV has an empty cell.
    EXPECT_EQ(objects[2].find("error"), std::string::npos);

    // The listing shows the failed row as a line of text in the place its report would have had.
    const BatchRun listing = run({"firms.csv"}, files);
    EXPECT_EQ(listing.status, 1);
    EXPECT_NE(listing.out.find("\nfirms.csv:3: Overflow\n"), std::string::npos);
}

// One run on a single thread gives the expected text; runs on five threads must repeat it exactly,
// in output and in messages.
TEST(BatchTable, ManyRowsComeOutTheSameOnOneThreadOrMany) {
    std::string table = kHeader;
    for (int i = 0; i < 3000; ++i) {
        const std::string n = std::to_string(i);
        // The row number goes into the equity and the dividends, so rows written in the wrong
        // order or lost would show. Row 5 begins 5,0.3,51,20. Two rows in three have a second
        // category, which makes the rows differ in kind and length.
        table += n + ",0.3," + n + "1,20,800,80,300,0.04," + (i % 3 ? "5,0.1,,\n" : ",,,\n");
    }
    // An overflow at the very end of the table checks that its message and its place do not depend
    // on the threads either.
    table += "0,0,0,100000000,0,100000000,100000000,0,,,,\n";
    const std::map<std::string, std::string> files{{"big.csv", table},
                                                   {"one.txt", kOneCategoryFile}};
    // Each run gets a new set of files, read from the start; `piece` bounds how many bytes one
    // read returns.
    const auto run_on = [&files](const std::string& jobs, const char* format, std::size_t piece) {
        testing::MemoryBatchFiles memory(files, piece);
        return testing::run_batch_with(
            {"--jobs", jobs, "--format", format, "one.txt", "big.csv", "one.txt"}, memory);
    };
    for (const char* format : {"listing", "json", "jsonl", "csv"}) {
        SCOPED_TRACE(format);
        const BatchRun one = run_on("1", format, 7);
        // The overflowing row makes it 1 instead of 0.
        EXPECT_EQ(one.status, 1);
        // Read a few bytes at a time, the rows go on as they come; read in
        // whole blocks, many pieces of the table are under way at once.
        for (const std::size_t piece : {std::size_t{7}, std::size_t{1} << 20}) {
            const BatchRun many = run_on("5", format, piece);
            EXPECT_EQ(many.status, 1);
            EXPECT_EQ(one.out, many.out);
            EXPECT_EQ(one.err, many.err);
        }
    }
}

// A run over standard input as it reads over the table firms.csv.
BatchRun as_named(BatchRun run) {
    // Moves on past the text just put in, so a replacement is not searched again. It changes every
    // "-:" in the output, so the table must not hold those two characters in any other place.
    const auto replace_all = [](std::string& text, const std::string& from, const std::string& to) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    };
    replace_all(run.out, "-:", "firms.csv:");
    replace_all(run.err, "standard input:", "firms.csv:");
    return run;
}

// With --keep-going a bad row or file becomes an entry with its error, and the run goes on. The
// result must be the same for one thread and eight, and for a file and standard input.
TEST(BatchTable, KeepGoingWritesEveryInputInItsPlaceWithItsError) {
    const std::string header = "ticker,company_name," + kHeader;
    std::string table = header;
    // Good rows between bad ones of every kind, many times over, so that
    // the shares of work cut through them.
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i);
        table += "G" + n + ",Good " + n + "," + kThreeCategories;
        table += "F" + n + ",Bad figure," + "1000,0.34,40,60,1000,x,100,0.05,,,,\n";
        // A blank line and a row of commas alone. Neither is an analysis nor an error, but both
        // count as lines.
        table += "\n,,,,,,,,,,,,,\n";
        table += "Q" + n + ",\"Misplaced\" quote,1000,0.34,40,60,1000,150,100,0.05,,,,\n";
        table += "O" + n + ",Overflow,0,0,0,100000000,0,100000000,100000000,0,,,,\n";
        table += "S" + n + ",Short,1000\n";
        table += "\"H\n" + n + "\",Two lines," + kOneCategory;
    }
    const std::map<std::string, std::string> files{
        {"firms.csv", table}, {"-", table}, {"one.txt", kOneCategoryFile}, {"bad.txt", "x\n"}};
    const int kinds = 6;  // rows each time round, blank ones not counted
    for (const char* format : {"csv", "jsonl", "listing"}) {
        SCOPED_TRACE(format);
        // Holds the first of the four runs for a format. The other three are only compared with
        // it, and the detailed checks below are made once.
        std::optional<BatchRun> first;
        for (const std::string jobs : {"1", "8"}) {
            for (const bool piped : {false, true}) {
                SCOPED_TRACE(jobs + (piped ? " piped" : ""));
                // From standard input a byte at a time, the rows go on as they come.
                testing::MemoryBatchFiles memory(files, piped ? 1 : 4096);
                // An --input option applies to the names after it: the table is read as csv, and
                // the last two files go back to being judged by their names.
                const BatchRun batch = testing::run_batch_with(
                    {"--keep-going", "--jobs", jobs, "--format", format, "one.txt", "--input",
                     "csv", piped ? "-" : "firms.csv", "--input", "auto", "missing.txt", "bad.txt"},
                    memory);
                // Even with a missing file and a malformed one the status is 1, where a run
                // without --keep-going would end with 2.
                EXPECT_EQ(batch.status, 1);
                const BatchRun named = piped ? as_named(batch) : batch;
                if (first) {
                    EXPECT_EQ(named.out, first->out);
                    EXPECT_EQ(named.err, first->err);
                    continue;
                }
                first = named;
                if (std::string(format) == "listing") {
                    EXPECT_NE(batch.out.find("\nfirms.csv:3: ebit: \"x\" is not a figure\n"),
                              std::string::npos);
                    EXPECT_TRUE(batch.out.ends_with(
                        "\nmissing.txt: cannot read: No such file or directory\n"
                        "bad.txt:1: expected name = value\n"));
                    continue;
                }
                const auto rows = lines_of(batch.out);
                // Besides being the number of header lines, this adds one line per round in csv,
                // where the line feed in a ticker is written raw. JSON escapes it. The totals are
                // 1 + 1 + 200 * 7 + 2 = 1404 lines for csv and 1 + 200 * 6 + 2 = 1203 for jsonl.
                const std::size_t header_rows = std::string(format) == "csv" ? 1 : 0;
                // The analysis file, a line per row (the two-line title's row
                // counts twice in csv), the missing file and the bad one.
                ASSERT_EQ(rows.size(), header_rows + 1 + 200 * (kinds + header_rows) + 2);
                if (header_rows == 0) {
                    EXPECT_NE(
                        rows[2].find(
                            R"("file":"firms.csv:3","extra":{"ticker":"F0"},"titles":{"company_name":"Bad figure")"),
                        std::string::npos)
                        << rows[2];
                    EXPECT_TRUE(rows[2].ends_with(R"("error":"ebit: \"x\" is not a figure"})"));
                    EXPECT_TRUE(rows.back().ends_with(
                        R"("file":"bad.txt:1","titles":{"company_name":"","subtitle":"","footnote1":"","footnote2":""},"error":"expected name = value"})"))
                        << rows.back();
                    continue;
                }
                EXPECT_TRUE(rows[2].starts_with("firms.csv:2,G0,Good 0,")) << rows[2];
                // The cells of this row could be split, so its ticker and title are kept beside
                // the error even though a figure is bad.
                EXPECT_TRUE(rows[3].starts_with("firms.csv:3,F0,Bad figure,,,,,")) << rows[3];
                EXPECT_TRUE(rows[3].ends_with(",\"ebit: \"\"x\"\" is not a figure\"")) << rows[3];
                // A misplaced quote leaves the row without cells that can be relied on, so not
                // even its ticker is written. The row that is too short, below, is treated in the
                // same way.
                EXPECT_TRUE(rows[4].starts_with("firms.csv:6,,,")) << rows[4];
                EXPECT_TRUE(rows[4].ends_with(",text after the closing quote of a cell"));
                EXPECT_TRUE(rows[5].ends_with(",Overflow"));
                EXPECT_TRUE(rows[6].starts_with("firms.csv:8,,,")) << rows[6];
                EXPECT_TRUE(rows[6].ends_with(",\"3 cells, but the header has 14 columns\""));
                // The first half of the row with the two-line ticker; the next entry is its second
                // half, as lines_of cuts inside quotes.
                EXPECT_EQ(rows[7], "firms.csv:9,\"H");
                EXPECT_TRUE(rows[8].starts_with("0\",Two lines,")) << rows[8];
                EXPECT_TRUE(rows[9].starts_with("firms.csv:11,G1,")) << rows[9];
                EXPECT_TRUE(rows.back().starts_with("bad.txt:1,,,,,"));
            }
        }
        // Every failure said on standard error too, in input order.
        EXPECT_TRUE(
            first->err.starts_with("firms.csv:3:8: ebit: \"x\" is not a figure\n"
                                   "firms.csv:6: text after the closing quote of a cell\n"
                                   "firms.csv:7: Overflow"))
            << first->err.substr(0, 300);
    }
}

// A one-category row of `length` bytes, its line end (if any) among them,
// its ticker padded with blanks, or quoted and holding a line feed in
// every thousand bytes.
std::string row_of_length(std::size_t length, bool quoted, bool line_end) {
    // Subtracting the negated flag takes off one character, the line feed, when no line end is
    // wanted.
    const std::string tail = "," + kOneCategory.substr(0, kOneCategory.size() - !line_end);
    // The length asked for must be greater than that of the tail, with room for two quotes if
    // `quoted` is set; a smaller one would wrap round to a huge size.
    std::string ticker(length - tail.size(), ' ');
    if (quoted) {
        ticker.front() = ticker.back() = '"';
        // Puts line feeds at 1, 1001, 2001 and so on, and stops before the closing quote. The
        // quotes and line feeds replace blanks, so the length stays as asked.
        for (std::size_t at = 1; at + 1 < ticker.size(); at += 1000) ticker[at] = '\n';
    }
    return ticker + tail;
}

// A row may have up to kCsvRecordLimit bytes, its line end included. Whether it is accepted must
// not depend on how the table is shared among threads, on quoted line breaks in it, or on whether
// rows follow.
TEST(BatchTable, ARowIsRefusedForItsLengthAloneWhateverTheThreads) {
    const std::size_t limit = kCsvRecordLimit;
    const std::string header = "ticker," + kHeader;
    const std::string good = "G," + kOneCategory;
    // Just under a share of the rows on 15 threads, ten times over, and
    // about the limit itself.
    for (const std::size_t length :
         {std::size_t{983040}, std::size_t{983041}, limit - 1, limit, limit + 1, limit + 100000}) {
        for (const bool quoted : {false, true}) {
            for (const bool last : {false, true}) {
                // The last row of a table goes without a line end here, so both ways a row can
                // finish are measured against the limit.
                const std::string long_row = row_of_length(length, quoted, !last);
                const std::string table = header + good + long_row + (last ? "" : good);
                // For a row in the middle this includes its own line end, which makes it the
                // distance to the line of the next row.
                const int lines_in_row =
                    static_cast<int>(std::count(long_row.begin(), long_row.end(), '\n'));
                for (const std::string jobs : {"1", "15"}) {
                    for (const bool keep_going : {false, true}) {
                        SCOPED_TRACE(std::to_string(length) + (quoted ? " quoted" : "") +
                                     (last ? " last" : "") + " --jobs " + jobs +
                                     (keep_going ? " --keep-going" : ""));
                        // Read in whole blocks, as from a file.
                        testing::MemoryBatchFiles memory({{"t.csv", table}}, std::size_t{1} << 20);
                        std::vector<std::string> args{"--format", "jsonl", "--jobs", jobs};
                        if (keep_going) args.push_back("--keep-going");
                        args.push_back("t.csv");
                        const BatchRun batch = testing::run_batch_with(args, memory);
                        const auto objects = lines_of(batch.out);
                        // The limit itself is still accepted; one byte more is refused.
                        if (length <= limit) {
                            EXPECT_EQ(batch.status, 0) << batch.err;
                            EXPECT_EQ(objects.size(), last ? 2u : 3u);
                            continue;
                        }
                        // The message is the same for a quoted row as for a plain one: it tells of
                        // the length, not of a quote left open.
                        EXPECT_EQ(batch.err, "t.csv:3: a row longer than 1 MiB\n");
                        if (!keep_going) {
                            // The table is a file and not standard input, so even the good row
                            // before the long one is not written.
                            EXPECT_EQ(batch.status, 2);
                            EXPECT_EQ(batch.out, "");
                            continue;
                        }
                        // The row keeps its place, and the rows after it are read.
                        EXPECT_EQ(batch.status, 1);
                        ASSERT_EQ(objects.size(), last ? 2u : 3u);
                        EXPECT_TRUE(objects[1].starts_with(R"({"file":"t.csv:3",)"));
                        EXPECT_TRUE(objects[1].ends_with(R"("error":"a row longer than 1 MiB"})"));
                        if (!last) {
                            EXPECT_TRUE(objects[2].starts_with(R"({"file":"t.csv:)" +
                                                               std::to_string(3 + lines_in_row) +
                                                               R"(","extra":{"ticker":"G"})"))
                                << objects[2].substr(0, 60);
                        }
                    }
                }
            }
        }
    }
}

// Without --input the ending of the name decides, in capitals or not. A table under another name
// and an analysis file named .csv both need the option.
TEST(BatchTable, NamesEndingInCsvAreTablesAndInputSaysOtherwise) {
    const std::string table = kHeader + kOneCategory;
    const std::map<std::string, std::string> files{
        {"FIRMS.CSV", table}, {"firms.txt", table}, {"one.csv", kOneCategoryFile}};
    EXPECT_EQ(run({"FIRMS.CSV"}, files).status, 0);
    EXPECT_EQ(run({"--input", "csv", "firms.txt"}, files).status, 0);
    // Both spellings of the option in one run: the first holds for one.csv only, because the
    // second takes over for the names after it.
    EXPECT_EQ(run({"--input=analysis", "one.csv", "--input", "auto", "FIRMS.CSV"}, files).status,
              0);
    // Taken as a table by its name, the analysis file has no valid header row and is refused.
    EXPECT_EQ(run({"one.csv"}, files).status, 2);
}

}  // namespace
}  // namespace merivs
