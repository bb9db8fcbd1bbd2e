/*
 * Runs the batch program in memory on small named texts and checks exit status, standard output
 * and messages for the options --set, --target and --sensitivity. Equivalence is shown by two
 * runs, one with the option and one with the input edited or the figure written differently, whose
 * outputs must be equal. Command lines that cannot be carried out must end with status 2. The
 * later tests look for exact pieces of the listing, JSON, SVG and CSV outputs, so a change of
 * wording, rounding or column order there shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/batch_harness.h"

// The figures of the levers and sensitivities are checked bit for bit in
// tests/what_if/what_if_check.py, the charts in svg_check.py; these
// tests hold the options and where the views go in each format.

namespace merivs {
namespace {

using testing::run_batch_in_memory;

// Three debts and three rates make categories A to C, so D is the first one beyond the count.
// SetIsEditingTheFile searches for "tax_rate = 0.34" and "100, 200" in this text, so both must
// stay spelled this way.
const std::string kAnalysis =
    "equity = 1000\ntax_rate = 0.34\ndividends = 40\nearnings_after_dividends = 60\n"
    "beginning_assets = 1000\nebit = 150\ndebt = 100, 200, 300\n"
    "interest_rate = 0.05, 0.06, 0.07\n";

// Replaces the first occurrence only. The piece must be present: otherwise find gives npos and
// replace throws std::out_of_range, so a test cannot go on to compare an unedited text. The text
// is taken by value, which leaves kAnalysis as it was.
std::string with(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(WhatIfBatch, SetIsEditingTheFile) {
    // Covers both spellings of an option, its value as the next argument and after "=", and a
    // blank before the figure.
    const auto set = run_batch_in_memory(
        {"--format", "json", "--set", "tax_rate=0.3", "--set=debt_B= 50", "a.txt"},
        {{"a.txt", kAnalysis}});
    // The debt list becomes 100, 50, 300: B is the second entry, so this is what debt_B=50 has to
    // amount to.
    const std::string edited =
        with(with(kAnalysis, "tax_rate = 0.34", "tax_rate = 0.3"), "100, 200", "100, 50");
    // The edited text goes under the same name, a.txt, so that a name in the output cannot make
    // the two differ.
    const auto plain = run_batch_in_memory({"--format", "json", "a.txt"}, {{"a.txt", edited}});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, plain.out);

    // A table's rows too, each before its calculation.
    const std::string header =
        "equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,debt_A,"
        "interest_rate_A\n";
    // Sets 0 over the row's 80, which shows that a zero counts as a figure and not as nothing set.
    const auto table = run_batch_in_memory({"--format", "csv", "--set", "ebit=0", "t.csv"},
                                           {{"t.csv", header + "500,0.3,10,20,800,80,300,0.04\n"}});
    const auto table_edited = run_batch_in_memory(
        {"--format", "csv", "t.csv"}, {{"t.csv", header + "500,0.3,10,20,800,0,300,0.04\n"}});
    EXPECT_EQ(table.out, table_edited.out);
}

TEST(WhatIfBatch, ACategoryBeyondTheCountIsThatAnalysisError) {
    // debt_D is a valid input name, so the command line itself passes. The clash appears when the
    // setting meets a.txt, which is why the message begins with the file's name.
    const auto run = run_batch_in_memory({"--set", "debt_D=5", "a.txt"}, {{"a.txt", kAnalysis}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("a.txt: --set debt_D is set, but the analysis has 3 categories"),
              std::string::npos)
        << run.err;
}

// The analysis is the same valid one in each case, so the status of 2 comes from the arguments. A
// message is looked for as a part of the error text; what stands around it is left open.
TEST(WhatIfBatch, CommandLinesRefused) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--target", "12 per cent", "a.txt"},
         "--target takes a growth rate as a decimal fraction"},
        {{"--target"}, "--target needs a growth rate"},
        {{"--set", "tax_rate=2", "a.txt"}, "--set: tax_rate: 2 is above 1"},
        {{"--set", "growth_rate=2", "a.txt"}, "--set: \"growth_rate\" is not an input"},
        {{"--format", "disk", "--target", "0.1", "a.txt"},
         "--target does not go with --format disk"},
        {{"--format", "disk", "--sensitivity", "a.txt"},
         "--sensitivity does not go with --format disk"},
        {{"--set", "tax_rate=34", "a.txt"},
         "--set: tax_rate: 34 is above 1; a rate of 34 is 3 400 %; 0.34 or 34% is thirty-four "
         "per cent"},
        {{"--set", "interest_rate_C=140%", "a.txt"}, "--set: interest_rate_C: 140% is above 1"},
        // What takes one value is refused a second, whichever way it is written.
        {{"--format", "csv", "a.txt", "--format=json"},
         "--format is given twice: \"csv\" and \"json\""},
        {{"--format", "csv", "--format", "csv", "a.txt"},
         "--format is given twice: \"csv\" and \"csv\""},
        {{"--target=12%", "--target", "0.1", "a.txt"},
         "--target is given twice: \"12%\" and \"0.1\""},
        {{"--jobs", "2", "a.txt", "--jobs=4"}, "--jobs is given twice: \"2\" and \"4\""},
        {{"--forms", "10-K", "--forms", "20-F", "a.txt"},
         "--forms is given twice: \"10-K\" and \"20-F\""},
        {{"--separator", ",", "--separator=;", "a.txt"},
         "--separator is given twice: \",\" and \";\""},
        {{"--set", "equity=5", "--set", "debt_A=1", "--set=equity = 6", "a.txt"},
         "--set equity is given twice: \"equity=5\" and \"equity = 6\""},
    };
    for (const auto& c : cases) {
        // The expected message names the case in a failure, since the argument lists can look
        // alike.
        SCOPED_TRACE(c.message);
        const auto run = run_batch_in_memory(c.args, {{"a.txt", kAnalysis}});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Each pair of spellings must give the same JSON to the last character, so the percentage has to
// end as the same float as the fraction: 12.5 % as 0.125, for example.
TEST(WhatIfBatch, APercentageIsTheFractionATableReadsItAs) {
    const struct {
        std::vector<std::string> percent;
        std::vector<std::string> fraction;
    } cases[] = {
        {{"--target", "12%"}, {"--target", "0.12"}},
        {{"--target= 12.5 % "}, {"--target", "0.125"}},
        {{"--target", "-3%"}, {"--target", "-0.03"}},
        {{"--set", "tax_rate=34%"}, {"--set", "tax_rate=0.34"}},
        {{"--set=interest_rate_B= 7.5 %"}, {"--set", "interest_rate_B=0.075"}},
        // An amount's % marks a whole number, as typed.
        {{"--set", "equity=34%"}, {"--set", "equity=34"}},
    };
    for (const auto& c : cases) {
        // The last argument holds the percentage in both spellings, "--target" followed by "12%"
        // and "--target= 12.5 % " in one.
        SCOPED_TRACE(c.percent.back());
        const auto with_args = [](std::vector<std::string> args) {
            // The common arguments go behind the case's own, so an option and its separate value
            // stay next to each other.
            args.insert(args.end(), {"--format", "json", "a.txt"});
            return args;
        };
        const auto percent = run_batch_in_memory(with_args(c.percent), {{"a.txt", kAnalysis}});
        const auto fraction = run_batch_in_memory(with_args(c.fraction), {{"a.txt", kAnalysis}});
        EXPECT_EQ(percent.status, 0) << percent.err;
        // Status 0 alone would not show this, because a notice about a target leaves the status at
        // 0 too.
        EXPECT_EQ(percent.err, "");
        EXPECT_EQ(percent.out, fraction.out);
    }
}

// The notice gives the target as a percentage and then the two spellings of the smaller rate: 12
// is 12 x 100 = 1 200 %, and 12 / 100 = 0.12 or 12% is twelve per cent. The limit is above 1, so 1
// itself brings no notice, nor does a negative target such as -12.
TEST(WhatIfBatch, ABareTargetAboveOneIsTakenAndSaidOnce) {
    const struct {
        const char* target;
        const char* notice;
    } cases[] = {
        {"12", "a growth rate of 12 is 1 200 %; 0.12 or 12% is twelve per cent"},
        {"1.5", "a growth rate of 1.5 is 150 %; 0.015 or 1.5% is 1.5 per cent"},
        {"45", "a growth rate of 45 is 4 500 %; 0.45 or 45% is forty-five per cent"},
        {"100", "a growth rate of 100 is 10 000 %; 1 or 100% is one hundred per cent"},
        {"2500", "a growth rate of 2500 is 250 000 %; 25 or 2500% is 2500 per cent"},
        {"1e+20", "a growth rate of 1e+20 is 1e+22 %; 1e+18 or 1e+20% is 1e+20 per cent"},
        {"1", nullptr},
        {"-12", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Two files, so that a notice given per analysis would appear twice.
        const auto run = run_batch_in_memory({"--target", c.target, "a.txt", "b.txt"},
                                             {{"a.txt", kAnalysis}, {"b.txt", kAnalysis}});
        EXPECT_EQ(run.status, 0);
        // Compares the whole error text and not a part of it; this is what proves "once", and
        // silence where no notice is due.
        EXPECT_EQ(run.err, c.notice ? "merivs: " + std::string(c.notice) + "\n" : "");
        EXPECT_NE(run.out.find("THE LEVERS FOR A GROWTH RATE OF " + std::string(c.target) + "\n"),
                  std::string::npos);
    }
}

// The counterpart of the refusals of a second value: --input may come again, and --set may as long
// as the names differ, here equity and debt_A.
TEST(WhatIfBatch, InputAndSetsOfOtherNamesRepeat) {
    const auto run =
        run_batch_in_memory({"--input", "csv", "--input=analysis", "a.txt", "--input", "auto",
                             "--set", "equity=900", "--set", "debt_A=0", "b.txt"},
                            {{"a.txt", kAnalysis}, {"b.txt", kAnalysis}});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(WhatIfBatch, ListingSectionsFollowTheExplanation) {
    const auto run = run_batch_in_memory(
        {"--explain", "--target", "0.12", "--sensitivity", "a.txt"}, {{"a.txt", kAnalysis}});
    EXPECT_EQ(run.status, 0) << run.err;
    // npos is the largest size_t, so a missing levers heading would pass the first comparison
    // below but fail the second.
    const auto explained = run.out.find("HOW THE GROWTH RATE IS MADE UP");
    const auto levers = run.out.find("WHAT IF: THE LEVERS FOR A GROWTH RATE OF 0.12");
    const auto swings = run.out.find("WHAT IF: EACH FIGURE A TENTH LOWER AND HIGHER");
    ASSERT_NE(explained, std::string::npos);
    EXPECT_LT(explained, levers);
    EXPECT_LT(levers, swings);
    // The lever's row has the present figure, the one needed and the growth rate that one gives.
    // The growth rate is 0.19998 at a tax rate of 0.34, so the rate needed is 1 - 0.66 x 0.12 /
    // 0.19998 = 0.6039604. Recomputed from that float it comes to 0.120000005, not exactly the
    // target.
    EXPECT_NE(
        run.out.find("           tax_rate                   0.34   0.6039604    0.120000005\n"),
        std::string::npos)
        << run.out;
    // Largest swing first: a tenth less of the assets raises the rate most.
    EXPECT_NE(run.out.find("Elasticity\n           beginning_assets "), std::string::npos);
}

TEST(WhatIfBatch, CsvColumnsForEveryInputUpToTheRunsCategories) {
    const std::string header =
        "equity,tax_rate,dividends,earnings_after_dividends,beginning_assets,ebit,debt_A,"
        "interest_rate_A,debt_B,interest_rate_B\n";
    // The second row's B has no debt, so B's rate cannot move its growth rate.
    const auto run = run_batch_in_memory(
        {"--format", "csv", "--target", "0.1", "--sensitivity", "t.csv"},
        {{"t.csv",
          header + "500,0.3,10,20,800,80,300,0.04,,\n500,0.3,10,20,800,80,300,0.04,0,0.2\n"}});
    EXPECT_EQ(run.status, 0) << run.err;
    // The header is the text up to the first line break; its length is used again below to find
    // the first row.
    const std::string columns = run.out.substr(0, run.out.find('\n'));
    // The pieces run over several neighbouring columns, so they hold the order as well as the
    // names. The commas at their ends keep a longer name from matching.
    for (const char* column :
         {",target_growth_rate,target_equity,target_equity_growth,target_equity_none,",
          ",target_equity_not_feasible,target_tax_rate,",
          ",target_interest_rate_B_none,target_interest_rate_B_not_feasible,low_equity_growth,"
          "high_equity_growth,elasticity_equity,sensitivity_equity_none,high_equity_refused,",
          ",sensitivity_interest_rate_B_none"})
        EXPECT_NE(columns.find(column), std::string::npos) << column;
    // The error column stays last, behind the columns the options add.
    EXPECT_TRUE(
        columns.ends_with(",sensitivity_interest_rate_B_none,high_interest_rate_B_refused,error"))
        << columns;
    // The 1 skips the header's line break. Both texts run on to the end of the output, so the
    // first row has to be cut at its own line break before its end is checked.
    const std::string first = run.out.substr(columns.size() + 1);
    const std::string second = first.substr(first.find('\n') + 1);
    // A row without B leaves B's cells empty; B's rate without debt is none, with why.
    EXPECT_TRUE(first.substr(0, first.find('\n')).ends_with(",,,,,,,,,,")) << first;
    // Between the three commas lie two empty cells, the lever's figure and its growth rate; the
    // reason stands in the "none" column after them.
    EXPECT_NE(second.find(",,,the growth rate does not depend on it,"), std::string::npos)
        << second;
}

// Levers below 0 where no company's input is (equity, debt_A), and x 1.1
// figures data entry refuses (a tax rate above 1, an EBIT above the
// largest amount).
const std::string kInfeasible =
    "equity = 1000\ntax_rate = 0.95\ndividends = 40\nearnings_after_dividends = 60\n"
    "beginning_assets = 1000\nebit = 950000000\ndebt = 100\ninterest_rate = 0.05\n";

// Has no comma, unlike the two refusals below, so a CSV cell holds it without quotes.
constexpr const char* kEquityBelowZero = "not feasible: equity below 0";
// 0.95 x 1.1 is 1.045, so the raised tax rate of kInfeasible is refused.
constexpr const char* kRateRefused = "x 1.1 refused: above 1, the largest rate data entry accepts";
// 950000000 x 1.1 is 1045000000. Floats just below 1000000000 are 64 apart, which makes 999999936
// the last one under it.
constexpr const char* kAmountRefused =
    "x 1.1 refused: above 999999936, the largest amount data entry accepts";

// The cells of each line of a CSV output, quotes taken into account.
std::vector<std::size_t> csv_widths(const std::string& csv) {
    // A line has one cell more than it has separating commas, so the count starts at 1. A line is
    // counted at its line break; text after the last one would be left out.
    std::vector<std::size_t> widths;
    std::size_t cells = 1;
    bool quoted = false;
    for (const char c : csv) {
        // A doubled quote inside a quoted cell switches twice and leaves the state as it was, so
        // it needs no case of its own.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == ',') ++cells;
        if (c == '\n') {
            widths.push_back(cells);
            cells = 1;
        }
    }
    return widths;
}

TEST(WhatIfBatch, InfeasibleFiguresAreKeptAndMarkedInEveryFormat) {
    const std::vector<std::string> what_if{"--target", "0.12", "--sensitivity"};
    // Adds the two options and the file behind the arguments given; an empty list leaves the
    // format at its default, the listing.
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), what_if.begin(), what_if.end());
        args.push_back("odd.txt");
        return run_batch_in_memory(args, {{"odd.txt", kInfeasible}});
    };
    const auto listing = run({});
    EXPECT_EQ(listing.status, 0) << listing.err;
    // An equity below 0 is kept with its mark. The second number is the growth rate which the
    // rounded figure really gives, 0.11718753, and not the target of 0.12.
    EXPECT_NE(listing.out.find("-100.00016     0.11718753   not feasible: equity below 0\n"),
              std::string::npos)
        << listing.out;
    // The elasticity of the tax rate is -0.95 / 0.05 = -19, which comes out as -18.999996 in
    // floats. It is shown although the raised figure is refused.
    EXPECT_NE(listing.out.find("   -18.999996   " + std::string(kRateRefused) + "\n"),
              std::string::npos);
    // Interest of 0.05 is next to nothing beside 950000000 / 1000, so the growth rate follows EBIT
    // in proportion and its elasticity prints as 1.
    EXPECT_NE(listing.out.find("1            " + std::string(kAmountRefused) + "\n"),
              std::string::npos);
    // A feasible lever has no mark.
    EXPECT_NE(listing.out.find("0.95      0.99999994     0.09343028\n"), std::string::npos);

    for (const char* format : {"json", "jsonl"}) {
        SCOPED_TRACE(format);
        const auto run_json = run({"--format", format});
        // The layouts differ in their blanks outside strings only.
        std::string json;
        // Switches at each quote mark, so this holds only while no string in the output has an
        // escaped quote.
        bool in_string = false;
        for (const char c : run_json.out) {
            if (c == '"') in_string = !in_string;
            // Blanks within strings must stay, since the marks looked for below contain them.
            if (in_string || (c != ' ' && c != '\n')) json += c;
        }
        // The closing brace in the pattern shows the mark to be the last member of its object.
        EXPECT_NE(
            json.find(R"("none":null,"not_feasible":")" + std::string(kEquityBelowZero) + R"("})"),
            std::string::npos)
            << json;
        EXPECT_NE(json.find(R"("high_figure_refused":")" + std::string(kRateRefused) + R"("})"),
                  std::string::npos);
        // A figure without a mark still has the member, as null, so that readers find the same
        // members everywhere.
        EXPECT_NE(json.find(R"("not_feasible":null)"), std::string::npos);
        EXPECT_NE(json.find(R"("high_figure_refused":null)"), std::string::npos);
    }

    const auto svg = run({"--format", "svg"});
    EXPECT_NE(svg.out.find(std::string(">") + kEquityBelowZero + "<"), std::string::npos);
    EXPECT_NE(svg.out.find(">tax_rate</text>\n<text x=\"182\" y=\""), std::string::npos) << svg.out;
    // The brackets on both sides show that the chart gives the short mark alone, without the
    // reason that the listing adds.
    EXPECT_NE(svg.out.find(">x 1.1 refused<"), std::string::npos);

    // A csv row has as many cells as the header, with the marks in their
    // columns, whether an item has fewer categories, or is refused.
    const auto csv = run_batch_in_memory(
        {"--format", "csv", "--keep-going", "--target", "0.12", "--sensitivity", "odd.txt",
         "two.txt", "bad.txt"},
        {{"odd.txt", kInfeasible}, {"two.txt", kAnalysis}, {"bad.txt", "equity = x\n"}});
    // bad.txt is refused, and --keep-going still has the other two written.
    EXPECT_EQ(csv.status, 1);
    const std::vector<std::size_t> widths = csv_widths(csv.out);
    // The header and one line for each of the three files, the refused one included.
    ASSERT_EQ(widths.size(), 4u) << csv.out;
    EXPECT_TRUE(std::all_of(widths.begin(), widths.end(), [&](std::size_t width) {
        return width == widths[0];
    })) << csv.out;
    // The empty cell between growth rate and mark is the "none" column: a lever was found, though
    // not a feasible one.
    EXPECT_NE(csv.out.find(",-100.00016,0.11718753,," + std::string(kEquityBelowZero) + ","),
              std::string::npos)
        << csv.out;
    // This mark contains commas, so its cell is quoted; without the quotes it would spread over
    // three cells.
    EXPECT_NE(csv.out.find(",-18.999996,,\"" + std::string(kRateRefused) + "\","),
              std::string::npos);
}

TEST(WhatIfBatch, JsonObjectsInBothLayouts) {
    for (const char* format : {"json", "jsonl"}) {
        SCOPED_TRACE(format);
        const auto run =
            run_batch_in_memory({"--format", format, "--target", "0.12", "--sensitivity", "a.txt"},
                                {{"a.txt", kAnalysis}});
        EXPECT_EQ(run.status, 0) << run.err;
        // Each name is sought with its quotes and colon, so the same word as a value or within a
        // longer name does not count.
        for (const char* member : {"\"target\":", "\"levers\":", "\"sensitivity\":",
                                   "\"swing_rank\":", "\"elasticity\":", "\"none\":"})
            EXPECT_NE(run.out.find(member), std::string::npos) << member;
    }
}

}  // namespace
}  // namespace merivs
