// The SEC's Financial Statement Data Sets read into analyses by the
// mapping: each figure of each analysis of the hand-written quarter in
// tests/fixtures/filings against the tag and the value it must come from.

#include "sources/filing_sources.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/fd_streams.h"
#include "sources/filing_mapping.h"
#include "sources/financial_data_set.h"
#include "support/batch_harness.h"

namespace merivs {
namespace {

// Reads filings through read_filings and checks the analyses it returns, figure by figure, against
// tables of expected values. The hand-written quarter and a company facts file are read from disk,
// while small made-up sets held in memory cover odd headers and bad values. A problem in one
// report is kept as text in that analysis's error, whereas input that cannot be read as a set
// throws InputError. The helpers look up an analysis by accession number and a source by input
// name, so a test can follow a figure back to its tag, date and submission. The last test checks
// the mapping from tags to figures by itself.
const std::string kQuarter = std::string(MERIVS_TEST_FIXTURES) + "/filings/2024q1";

// The reader and the list of forms are gone when this returns, so the returned set must hold what
// the tests read from it later.
FilingSet read_quarter(unsigned threads = 1) {
    FdByteInputs files;
    const std::vector<std::string> forms(kAnnualForms.begin(), kAnnualForms.end());
    return read_filings(files, kQuarter, FilingSourceKind::kDataSet, forms, threads);
}

// Searches in order and returns a pointer into the set, or null if no analysis has that number.
// The set must outlive the pointer, so callers keep it in a variable and do not pass a temporary.
const FilingAnalysis* analysis_of(const FilingSet& set, std::string_view accession) {
    for (const FilingAnalysis& analysis : set.analyses)
        if (analysis.accession == accession) return &analysis;
    return nullptr;
}

// Works like analysis_of for one input of an analysis, with names such as "equity" or "debt_A".
// The pointer is valid as long as the analysis is.
const FigureSource* source_of(const FilingAnalysis& analysis, std::string_view input) {
    for (const FigureSource& source : analysis.sources)
        if (source.input == input) return &source;
    return nullptr;
}

// One input as it must come out: its figure, the tags it came from and the date.
struct Expected {
    // The name as the sources use it; input_of turns the same name into a place in the analysis
    // data.
    std::string input;
    // In the report's unit: 1250000 in "USD thousands" is 1.25 billion dollars. Rates are plain
    // fractions and are not scaled.
    float figure;
    // One tag, or an expression when the figure is worked out, such as "NetIncomeLoss -
    // PaymentsOfDividends". Empty when nothing was reported.
    std::string tags;
    // Written with dashes, unlike the filed form 20231231, and empty along with the tags.
    std::string date;
};

// Finds a figure by its name so that the tables can list inputs as text. The letter after "debt_"
// or "interest_rate_" gives the index, counted from 1: "debt_A" reads debt[1] and "debt_C"
// debt[3]. Other names are looked up among the scalar fields.
float input_of(const AnalysisData& data, const std::string& input) {
    if (input.starts_with("debt_")) return data.debt[static_cast<std::size_t>(input[5] - 'A' + 1)];
    if (input.starts_with("interest_rate_"))
        return data.interest_rate[static_cast<std::size_t>(input[14] - 'A' + 1)];
    for (const ScalarField& field : kScalarFields)
        if (field.name == input) return data.*field.member;
    // ADD_FAILURE is used because a fatal assertion needs a function that returns nothing. The
    // test is marked as failed and goes on with 0.
    ADD_FAILURE() << "no input " << input;
    return 0.0f;
}

// What one report of the quarter must give. Only the inputs worth checking are listed, so an input
// left out of a case is not tested there.
struct ReportCase {
    std::string accession;
    // The currency and, where amounts are divided, the scale: "USD" leaves them as filed, "EUR
    // thousands" divides them by 1 000.
    std::string unit;
    // How many debt categories the analysis must end up with. It is 1 even for a report without
    // debt, whose debt A is then 0.
    int categories;
    std::vector<Expected> inputs;
};

// Amounts are the filed values divided by the power of 1 000 the unit names.
const std::vector<ReportCase> kReports{
    {"0000111111-24-000010",
     "USD thousands",
     3,
     {
         // The co-registrant's equity and the segment's EBIT are passed over.
         {"equity", 1250000.0f, "StockholdersEquity", "2023-12-31"},
         {"tax_rate", 75000000.0f / 360000000.0f,
          "IncomeTaxExpenseBenefit / "
          "IncomeLossFromContinuingOperationsBeforeIncomeTaxesExtraordinaryItemsNoncontrollingInte"
          "rest",
          "2023-12-31"},
         {"dividends", 90000.0f, "PaymentsOfDividends", "2023-12-31"},
         {"earnings_after_dividends", 195000.0f, "NetIncomeLoss - PaymentsOfDividends",
          "2023-12-31"},
         // The comparative column: the balance a year before the period end.
         {"beginning_assets", 2900000.0f, "Assets", "2022-12-31"},
         {"ebit", 420000.0f, "OperatingIncomeLoss", "2023-12-31"},
         {"debt_A", 150000.0f, "ShortTermBorrowings", "2023-12-31"},
         {"interest_rate_A", 0.055f, "ShortTermDebtWeightedAverageInterestRate", "2023-12-31"},
         {"debt_B", 50000.0f, "LongTermDebtCurrent", "2023-12-31"},
         {"interest_rate_B", 52000000.0f / (150000000.0f + 50000000.0f + 800000000.0f),
          "InterestExpense / total debt", "2023-12-31"},
         {"debt_C", 800000.0f, "LongTermDebtNoncurrent", "2023-12-31"},
         {"interest_rate_C", 0.0425f, "LongTermDebtWeightedAverageInterestRate", "2023-12-31"},
     }},
    {"0000222222-24-000009",
     "USD",
     1,
     {
         {"equity", 480000000.0f, "StockholdersEquity", "2023-09-30"},
         {"tax_rate", 12000000.0f / 50000000.0f,
          "IncomeTaxExpenseBenefit / "
          "IncomeLossFromContinuingOperationsBeforeIncomeTaxesMinorityInterestAndIncomeLossFromEqu"
          "ityMethodInvestments",
          "2023-09-30"},
         {"dividends", 10000000.0f, "PaymentsOfDividendsCommonStock", "2023-09-30"},
         {"earnings_after_dividends", 28000000.0f, "ProfitLoss - PaymentsOfDividendsCommonStock",
          "2023-09-30"},
         {"beginning_assets", 900000000.0f, "Assets", "2022-09-30"},
         // Not the filer's own OperatingIncomeLoss, of its own taxonomy.
         {"ebit", 61000000.0f, "OperatingIncomeLoss", "2023-09-30"},
         {"debt_A", 300000000.0f, "LongTermDebt", "2023-09-30"},
         {"interest_rate_A", 18000000.0f / 300000000.0f, "InterestExpense / total debt",
          "2023-09-30"},
     }},
    {"0000333333-24-000003",
     "USD",
     1,
     {
         // 52000000.5 rounded once to single precision.
         {"equity", 52000000.0f, "StockholdersEquity", "2023-12-31"},
         {"dividends", 0.0f, "", ""},
         {"earnings_after_dividends", 6700000.0f, "NetIncomeLoss", "2023-12-31"},
         {"debt_A", 0.0f, "", ""},
         {"interest_rate_A", 0.0f, "", ""},
     }},
    {"0000666666-24-000004",
     "USD",
     1,
     {
         // A year ending in January: its comparative column is January's too.
         {"beginning_assets", 640000000.0f, "Assets", "2023-01-31"},
         // Filed negative.
         {"dividends", 12000000.0f, "PaymentsOfDividends", "2024-01-31"},
         {"earnings_after_dividends", 19000000.0f, "NetIncomeLoss - PaymentsOfDividends",
          "2024-01-31"},
         // Short-term borrowings of 0 are no category, and the total is not read.
         {"debt_A", 250000000.0f, "LongTermDebtNoncurrent", "2024-01-31"},
         {"interest_rate_A", 15000000.0f / 250000000.0f, "InterestExpense / total debt",
          "2024-01-31"},
     }},
    {"0000777777-24-000001",
     "EUR thousands",
     1,
     {
         {"equity", 3400000.0f, "StockholdersEquity", "2023-12-31"},
         {"beginning_assets", 9800000.0f, "Assets", "2022-12-31"},
         // The net income filed in USD is not of the report's currency.
         {"earnings_after_dividends", 270000.0f, "ProfitLoss - DividendsCommonStockCash",
          "2023-12-31"},
         // LongTermDebt alone, never beside DebtCurrent.
         {"debt_A", 2100000.0f, "LongTermDebt", "2023-12-31"},
         {"interest_rate_A", 0.031f, "LongTermDebtWeightedAverageInterestRate", "2023-12-31"},
     }},
};

TEST(FilingSources, EachFigureComesFromItsTag) {
    const FilingSet set = read_quarter();
    for (const ReportCase& report : kReports) {
        SCOPED_TRACE(report.accession);
        const FilingAnalysis* analysis = analysis_of(set, report.accession);
        // Stops here on a missing report, since the lines below read through the pointer.
        ASSERT_NE(analysis, nullptr);
        EXPECT_EQ(analysis->error, "");
        EXPECT_EQ(analysis->unit, report.unit);
        EXPECT_EQ(category_limit(analysis->analysis.data), report.categories);
        for (const Expected& expected : report.inputs) {
            SCOPED_TRACE(expected.input);
            // Exact equality, without a tolerance: the table's quotients are worked out in single
            // precision and the analysis must give the same value. Floats near 52 million are 4
            // apart, which is why 52000000.5 comes out as 52000000.
            EXPECT_EQ(input_of(analysis->analysis.data, expected.input), expected.figure);
            const FigureSource* source = source_of(*analysis, expected.input);
            // An input that was not reported must have a source too, with empty tags and date.
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(source->tags, expected.tags);
            EXPECT_EQ(source->date, expected.date);
            // Holds for unreported inputs as well: the source names the report that was searched.
            EXPECT_EQ(source->submission, report.accession);
        }
    }
}

// The whole list is compared, so a missing report, an extra one or another order fails. Reports
// that cannot be analysed, 0000444444 and 0000555555, keep their places.
TEST(FilingSources, OnlyAnnualReportsNotAmendedLaterAreAnalysed) {
    const FilingSet set = read_quarter();
    std::vector<std::string> accessions;
    for (const FilingAnalysis& analysis : set.analyses) accessions.push_back(analysis.accession);
    // Not the 10-Q, nor the 10-K its 10-K/A amended; in the order of sub.txt.
    EXPECT_EQ(accessions, (std::vector<std::string>{"0000111111-24-000010", "0000222222-24-000009",
                                                    "0000333333-24-000003", "0000444444-24-000007",
                                                    "0000555555-24-000002", "0000666666-24-000004",
                                                    "0000777777-24-000001"}));
}

// A report that lacks usable figures stays in the set and carries the reason in its error, which
// the batch command then prints.
TEST(FilingSources, AnAnalysisWithoutItsFiguresSaysWhy) {
    const FilingSet set = read_quarter();
    // Tax divided by a loss of 12 million would be a negative rate, so the reason names the figure
    // and its value instead.
    EXPECT_EQ(analysis_of(set, "0000444444-24-000007")->error,
              "the tax rate is not defined: pretax_income is -1.2e+07, not positive");
    // Every missing input in one message.
    EXPECT_EQ(analysis_of(set, "0000555555-24-000002")->error,
              "missing beginning_assets (Assets), ebit (OperatingIncomeLoss)");
}

// Checks the texts that are made up from the filing: the subtitle from its year, form, date and
// scale, the first footnote for the debt letters and the second for what was assumed.
TEST(FilingSources, TitlesNameTheReportTheScaleAndWhatWasImpliedOrMissing) {
    const FilingSet set = read_quarter();
    // A reference into the set, which therefore has to stay alive to the end of the test.
    const ReportTitles& acme = analysis_of(set, "0000111111-24-000010")->analysis.titles;
    EXPECT_EQ(acme.company_name, "ACME TOOLS INC");
    EXPECT_EQ(acme.subtitle, "Fiscal year 2023, 10-K filed 2024-02-15, USD thousands");
    EXPECT_EQ(acme.footnote1, "Debt: A short-term, B current long-term, C long-term");
    // Only B is named, because A and C have rates of their own in the filing.
    EXPECT_EQ(acme.footnote2, "rate of B implied (interest / total debt)");
    const ReportTitles& calloway = analysis_of(set, "0000333333-24-000003")->analysis.titles;
    EXPECT_EQ(calloway.footnote1, "Debt: none reported");
    // Dividends that were not reported count as 0, and the footnote says so.
    EXPECT_EQ(calloway.footnote2, "no dividends paid");
    const ReportTitles& fairway = analysis_of(set, "0000666666-24-000004")->analysis.titles;
    // Several notes are joined by a semicolon. The dividends were filed with a minus sign, and the
    // analysis uses 12 000 000.
    EXPECT_EQ(fairway.footnote2,
              "rate of A implied (interest / total debt); dividends filed negative, size taken");
}

// Splitting the work among threads must not change the number of analyses, their order, their
// identity cells or the equity read for them.
TEST(FilingSources, EveryThreadCountReadsTheSame) {
    const FilingSet one = read_quarter(1);
    const FilingSet many = read_quarter(8);
    // The loop uses one index for both lists, so different sizes have to stop the test first.
    ASSERT_EQ(one.analyses.size(), many.analyses.size());
    for (std::size_t i = 0; i < one.analyses.size(); ++i) {
        EXPECT_EQ(one.analyses[i].cells, many.analyses[i].cells);
        EXPECT_EQ(one.analyses[i].analysis.data.equity, many.analyses[i].analysis.data.equity);
    }
}

// Both files have their columns in reverse of the usual order, so a reader that went by position
// would take the wrong cells.
TEST(FilingSources, ColumnsAreFoundByTheirNames) {
    // sub.txt's columns in another order, num.txt without segments, as older sets have it.
    const std::map<std::string, std::string> files{
        {"q/sub.txt",
         "prevrpt\tfp\tfy\tfiled\tperiod\tform\tsic\tname\tcik\tadsh\n"
         "0\tFY\t2023\t20240102\t20231130\t10-K\t1000\tSMALL CO\t9\t0000000009-24-000001\n"},
        {"q/num.txt",
         "value\tuom\tqtrs\tddate\tversion\tcoreg\ttag\tadsh\n"
         "100\tUSD\t0\t20231130\tus-gaap/2023\t\tStockholdersEquity\t0000000009-24-000001\n"
         "200\tUSD\t0\t20221130\tus-gaap/2023\t\tAssets\t0000000009-24-000001\n"}};
    testing::MemoryBatchFiles memory(files);
    const std::vector<std::string> forms{"10-K"};
    const FilingSet set = read_filings(memory, "q", FilingSourceKind::kDataSet, forms, 1);
    ASSERT_EQ(set.analyses.size(), 1u);
    // Equity and beginning assets are not among the missing inputs, which shows that both rows
    // were read through the shuffled header. Where either of two tags would do, both are named
    // with "or". Dividends and debt are not listed, as a report may go without them.
    EXPECT_EQ(
        set.analyses[0].error,
        "missing income_tax (IncomeTaxExpenseBenefit), pretax_income "
        "(IncomeLossFromContinuingOperationsBeforeIncomeTaxesExtraordinaryItemsNoncontrolling"
        "Interest or "
        "IncomeLossFromContinuingOperationsBeforeIncomeTaxesMinorityInterestAndIncomeLossFromE"
        "quityMethodInvestments), net_income (NetIncomeLoss or ProfitLoss), ebit "
        "(OperatingIncomeLoss)");
}

// One cell holds "2O", with the letter O in place of a zero, and the other required figures are
// good. The message must be about that cell alone.
TEST(FilingSources, AValueThatIsNotAFigureIsNamedOnce) {
    const std::string sub =
        "adsh\tcik\tname\tsic\tform\tperiod\tfy\tfp\tfiled\tprevrpt\n"
        "0000000009-24-000001\t9\tSMALL CO\t1000\t10-K\t20231130\t2023\tFY\t20240102\t0\n";
    // This header has no coreg column, and the set is read all the same.
    std::string num = "adsh\ttag\tversion\tddate\tqtrs\tuom\tvalue\n";
    // Appends a row to num through a reference, so the calls have to come before num is copied
    // into the memory files. The cells follow the order of the header above.
    const auto value = [&num](std::string_view tag, std::string_view date, std::string_view qtrs,
                              std::string_view text) {
        num += "0000000009-24-000001\t" + std::string(tag) + "\tus-gaap/2023\t" +
               std::string(date) + "\t" + std::string(qtrs) + "\tUSD\t" + std::string(text) + "\n";
    };
    // Balances have 0 quarters and amounts over the year have 4. Assets are dated 20221130, a year
    // before the period, because beginning assets are wanted.
    value("StockholdersEquity", "20231130", "0", "100");
    value("Assets", "20221130", "0", "200");
    value("OperatingIncomeLoss", "20231130", "4", "30");
    value("IncomeTaxExpenseBenefit", "20231130", "4", "5");
    value(
        "IncomeLossFromContinuingOperationsBeforeIncomeTaxesExtraordinaryItemsNoncontrollingInte"
        "rest",
        "20231130", "4", "2O");
    value("NetIncomeLoss", "20231130", "4", "15");
    testing::MemoryBatchFiles memory({{"q/sub.txt", sub}, {"q/num.txt", num}});
    const std::vector<std::string> forms{"10-K"};
    const FilingSet set = read_filings(memory, "q", FilingSourceKind::kDataSet, forms, 1);
    ASSERT_EQ(set.analyses.size(), 1u);
    // The error is compared whole: the figure is not also called missing, and nothing is added
    // about the tax rate that depends on it.
    EXPECT_EQ(set.analyses[0].error, "pretax_income \"2O\" is not a figure");
}

// Columns that are absent from sub.txt refuse the whole set with an exception, as no report could
// be read without them.
TEST(FilingSources, AHeaderWithoutAColumnNamesIt) {
    const std::map<std::string, std::string> files{
        {"q/sub.txt", "adsh\tcik\tname\tsic\tform\tperiod\tfy\tfiled\n"}, {"q/num.txt", ""}};
    testing::MemoryBatchFiles memory(files);
    const std::vector<std::string> forms{"10-K"};
    try {
        read_filings(memory, "q", FilingSourceKind::kDataSet, forms, 1);
        // Reached only if nothing was thrown. FAIL records the failure and returns; the handler
        // below is not involved.
        FAIL() << "read a sub.txt without fp and prevrpt";
    } catch (const InputError& error) {
        // Both absent columns are named in one message. The empty num.txt is not mentioned, so the
        // fault in sub.txt is the one reported.
        EXPECT_STREQ(error.what(), "sub.txt: fp, prevrpt missing from its header");
    }
}

// A short line deep inside a large num.txt must be reported with its right number, whether one
// thread reads the file or four.
TEST(FilingSources, ALineWithTooFewCellsIsNamed) {
    const std::string sub =
        "adsh\tcik\tname\tsic\tform\tperiod\tfy\tfp\tfiled\tprevrpt\n"
        "0000000009-24-000001\t9\tSMALL CO\t1000\t10-K\t20231130\t2023\tFY\t20240102\t0\n";
    const std::string header = "adsh\ttag\tversion\tddate\tqtrs\tuom\tcoreg\tvalue\n";
    const std::string good =
        "0000000009-24-000001\tAssets\tus-gaap/2023\t20221130\t0\tUSD\t\t200\n";
    // Blocks of a mebibyte each, so that the short line is on one far from the first.
    std::string num = header;
    // A good line is 61 bytes, so three mebibytes hold 3145728 / 61 = 51569 whole lines.
    const std::size_t lines_before = (3u << 20) / good.size();
    for (std::size_t i = 0; i < lines_before; ++i) num += good;
    // Four cells where the header names eight.
    num += "0000000009-24-000001\tAssets\tus-gaap/2023\t20221130\n";
    // Good lines follow, so the short one is not simply the cut-off end of the file.
    for (std::size_t i = 0; i < 1000; ++i) num += good;
    // With several threads, the line number has to count the lines in the blocks before the one
    // that holds the fault.
    for (const unsigned threads : {1u, 4u}) {
        testing::MemoryBatchFiles memory({{"q/sub.txt", sub}, {"q/num.txt", num}}, 1 << 16);
        const std::vector<std::string> forms{"10-K"};
        try {
            read_filings(memory, "q", FilingSourceKind::kDataSet, forms, threads);
            FAIL() << "read a line with too few cells";
        } catch (const InputError& error) {
            EXPECT_EQ(std::string(error.what()), "num.txt line " +
                                                     std::to_string(lines_before + 2) +
                                                     ": fewer cells than its header names");
        }
    }
}

// The last day of a month goes to the last day of the same month a year earlier, whatever its
// number: 29 February 2024 gives 28 February 2023, and 28 February 2025 gives 29 February 2024.
TEST(FilingSources, TheYearBeforeIsTheSameMonthsEnd) {
    const std::vector<std::pair<std::string, std::string>> cases{{"20231231", "20221231"},
                                                                 {"20240131", "20230131"},
                                                                 {"20240229", "20230228"},
                                                                 {"20250228", "20240229"},
                                                                 {"20230630", "20220630"}};
    for (const auto& [period, before] : cases) EXPECT_EQ(year_before(period), before) << period;
}

// One file covers several years, so the reports are grouped by fiscal year and each year gives one
// analysis, the older year first.
TEST(CompanyFacts, EachFiscalYearFromTheLatestReportFiledForIt) {
    FdByteInputs files;
    const std::vector<std::string> forms(kAnnualForms.begin(), kAnnualForms.end());
    const FilingSet set =
        read_filings(files, std::string(MERIVS_TEST_FIXTURES) + "/filings/CIK0000111111.json",
                     FilingSourceKind::kCompanyFacts, forms, 1);
    // The set tells the caller what to call the accession column, and this name ends up in the CSV
    // header.
    EXPECT_EQ(set.accession_column, "accn");
    ASSERT_EQ(set.analyses.size(), 2u);
    const FilingAnalysis& before = set.analyses[0];
    EXPECT_EQ(before.accession, "0000111111-23-000010");
    EXPECT_EQ(before.error, "");
    EXPECT_EQ(before.analysis.titles.subtitle,
              "Fiscal year 2022, 10-K filed 2023-02-14, USD thousands");
    // The 10-K/A filed after the 10-K, not the 10-Q, states 2023.
    const FilingAnalysis& latest = set.analyses[1];
    EXPECT_EQ(latest.accession, "0000111111-24-000030");
    EXPECT_EQ(latest.analysis.titles.company_name, "Acme Tools Inc.");
    const AnalysisData& data = latest.analysis.data;
    EXPECT_EQ(data.equity, 1240000.0f);
    EXPECT_EQ(data.beginning_assets, 2900000.0f);
    // The year's span, not the fourth quarter's.
    EXPECT_EQ(data.ebit, 415000.0f);
    // The quotient is taken from unscaled amounts, about 0.208; the scale of thousands would
    // cancel out in any case.
    EXPECT_EQ(data.tax_rate, 74000000.0f / 355000000.0f);
    EXPECT_EQ(data.earnings_after_dividends, 191000.0f);
    // Index 1 is debt A, as in input_of.
    EXPECT_EQ(data.interest_rate[1], 0.0425f);
    EXPECT_EQ(source_of(latest, "beginning_assets")->date, "2022-12-31");
    // Shows by the source, and not only by the value, that the full year was chosen.
    EXPECT_EQ(source_of(latest, "ebit")->quarters, 4);
    // The cells follow the identity columns of the CSV header without the file name: 0 is cik, 1
    // the accession number and 5 sic.
    EXPECT_EQ(latest.cells[1], "0000111111-24-000030");
    EXPECT_EQ(latest.cells[5], "");  // no industry code in company facts
}

// The first text is cut off in the middle of its JSON, and the second is whole JSON without the
// facts. Both must throw and not give an empty set.
TEST(CompanyFacts, TextThatIsNotCompanyFactsIsRefused) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\"cik\": 1, \"facts\": [", "not company facts: "},
        {"{\"cik\": 1}", "not company facts: no \"facts\" object"}};
    for (const auto& [text, message] : cases) {
        testing::MemoryBatchFiles memory({{"c.json", text}});
        const std::vector<std::string> forms{"10-K"};
        try {
            read_filings(memory, "c.json", FilingSourceKind::kCompanyFacts, forms, 1);
            // ADD_FAILURE does not leave the test, so the second case is tried even if the first
            // is wrongly accepted.
            ADD_FAILURE() << text;
        } catch (const InputError& error) {
            // Only the start is compared, because the first message goes on with details of the
            // broken JSON that are not fixed here.
            EXPECT_TRUE(std::string(error.what()).starts_with(message)) << error.what();
        }
    }
}

// Goes through the mapping in both directions: from each rule to its tags, and from each tag back
// to its rule by tag_use.
TEST(FilingMapping, EachTagIsReadForOneFigure) {
    std::set<std::string_view> tags;
    for (const FiledFigureRule& rule : filed_figure_rules()) {
        for (std::size_t rank = 0; rank < rule.tags.size(); ++rank) {
            // insert reports false for a tag that is already in the set, so a tag listed twice, in
            // one rule or in two, fails here. Such a tag could not lead back to a single figure
            // and rank.
            EXPECT_TRUE(tags.insert(rule.tags[rank]).second) << rule.tags[rank];
            const std::optional<TagUse> use = tag_use(rule.tags[rank]);
            // A tag without a use would make the two lines below read an empty optional.
            ASSERT_TRUE(use.has_value());
            EXPECT_EQ(use->figure, rule.figure);
            // The rank is the tag's position in its rule's list, counted from 0.
            EXPECT_EQ(use->rank, rank);
        }
    }
    // A tag outside the rules gives an empty result, not an error.
    EXPECT_FALSE(tag_use("Revenues").has_value());
}

}  // namespace
}  // namespace merivs
