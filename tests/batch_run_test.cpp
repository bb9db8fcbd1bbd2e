/*
 * Runs batch mode from its arguments to its exit status, standard output and standard error, and
 * checks those three against what is expected. The runs go either over files held in memory, by
 * name, or over real files such as the three-category example. Expected output comes from literal
 * text, from a second batch run with other options, or from other ways through the program: a
 * scripted interactive session and a direct call of the calculation. The statuses seen here are 0
 * for a finished run, 1 when an analysis overflows but is still written, and 2 for refused input
 * or a usage error.
 */
#include "batch/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "analysis/figure_fields.h"
#include "analysis/growth.h"
#include "batch/batch_format.h"
#include "shell/app.h"
#include "shell/program.h"
#include "support/batch_harness.h"
#include "support/headless.h"
#include "support/report_example.h"
#include "support/temp_dir.h"
#include "toolkit/figure_text.h"
#include "toolkit/keys.h"

namespace merivs {
namespace {

using testing::HeadlessConsole;
using testing::ScriptExhausted;
using testing::TempDir;

// The figures and titles in this example must stay equal to those TypedExample types in and to the
// 1600 and 240 set in the JSON test, so a change to the file has to be made in those places as
// well.
const std::string kExample = std::string(MERIVS_TEST_EXAMPLES) + "/three-categories.txt";

constexpr const char* kSmall =
    "equity = 500\ntax_rate = 0.3\ndividends = 10\nearnings_after_dividends = 20\n"
    "beginning_assets = 800\nebit = 80\ndebt = 300\ninterest_rate = 0.04\n";

using testing::BatchRun;

// The keys of `files` are the names given in `args`, and the key "-" supplies standard input. A
// name with no entry behaves as a file that does not exist.
BatchRun run(const std::vector<std::string>& args,
             const std::map<std::string, std::string>& files) {
    return testing::run_batch_in_memory(args, files);
}

// For runs that need the real file system, here the example file and /dev/zero.
BatchRun run_batch(const std::vector<std::string>& args) {
    return testing::run_batch_on_files(args);
}

// The example's figures and titles typed into the program, then reported on
// the printer and on disk.
struct TypedExample {
    // Kept as a member because the printed report is read from it after the constructor has
    // finished.
    HeadlessConsole hc;
    std::string disk_file;

    // The whole script of keys is queued before the program starts. The program has no other end
    // here than running out of keys, so the ScriptExhausted exception is the expected finish and
    // not a failure.
    TypedExample() {
        for (int i = 0; i < 5; ++i) hc.keys.type(keys::kDown);  // Enter Data
        hc.keys.type(keys::kEnter);
        hc.keys.type(keys::kEnter);
        // These go in the order the program asks for them, which is not the order of an analysis
        // file: the category count and the debts come first. The last two are worked out from the
        // others: 1000 + 100 + 200 + 300 = 1600, and 0.15 of that is 240.
        for (const char* figure : {"3", "100", "200", "300", "1000", ".34", "40", ".05", ".06",
                                   ".07", "60", "1600", "240"})
            hc.keys.type_line(figure);
        hc.keys.type_line("y");
        // The titles are typed again for each report. The disk report has to come last, because
        // the file name it asks for is typed after the loop; the printed one needs one more key
        // before the program goes on.
        for (const char destination : {'P', 'D'}) {
            hc.keys.type(keys::kEnter);  // Print Report
            for (const char* title : {"Example Manufacturing Co.", "Fiscal year 2026",
                                      "Figures from the audited statements.",
                                      "Rates are the contracted rates at year end."})
                hc.keys.type_line(title);
            // A single key with no Enter after it, unlike the lines above.
            hc.keys.type(std::string(1, destination));
            if (destination == 'P') hc.keys.type(" ");
        }
        hc.keys.type_line("report.txt");
        App app(hc.console);
        EXPECT_THROW(run_program(app), ScriptExhausted);
        // Using at() makes a report that was never written throw here, where operator[] would give
        // an empty string for the comparison to work with.
        disk_file = hc.files.files.at("report.txt");
    }
};

// The interactive program and batch mode must give the same bytes for the same figures. The
// listing is compared with the printer's text, which has CR LF line ends, hence --crlf; the disk
// format takes no such option and is compared as it is.
TEST(BatchRun, ListingAndDiskEqualTheReportsOfTheSameFiguresTyped) {
    const TypedExample typed;
    // The product is 2592 bytes. The size is asserted first, so the comparisons below are not made
    // against a cut or empty report.
    ASSERT_EQ(typed.disk_file.size(), 2u * 16 * 81);

    const BatchRun listing = run_batch({"--crlf", kExample});
    EXPECT_EQ(listing.status, 0);
    EXPECT_EQ(listing.err, "");
    EXPECT_EQ(listing.out, typed.hc.printer.printed);

    const BatchRun disk = run_batch({"--format", "disk", kExample});
    EXPECT_EQ(disk.status, 0);
    EXPECT_EQ(disk.out, typed.disk_file);
}

// The same file named twice must give the same report twice, with nothing between the two, since
// the expected text is just the converted listing joined to itself.
TEST(BatchRun, ListingHasLineFeedsAndReportsEveryFileInTurn) {
    const BatchRun crlf = run_batch({"--crlf", kExample});
    const BatchRun lf = run_batch({kExample, kExample});
    std::string expected = std::regex_replace(crlf.out, std::regex("\r\n"), "\n");
    EXPECT_EQ(lf.out, expected + expected);
    // The conversion above replaces only CR LF pairs, so a lone CR would be left in both texts and
    // pass the comparison. This catches it.
    EXPECT_EQ(lf.out.find('\r'), std::string::npos);
}

TEST(BatchRun, TitlesComeOutInUtf8) {
    // The accented letters are compared byte for byte with the output, so this source has to stay
    // in UTF-8.
    const std::string file = std::string(kSmall) + "company_name = Café Nürnberg\n";
    for (const char* format : {"listing", "json", "csv"}) {
        const BatchRun batch = run({"--format", format, "a.txt"}, {{"a.txt", file}});
        EXPECT_NE(batch.out.find("Café Nürnberg"), std::string::npos) << format;
    }
}

// Every "value" in the JSON is read back with strtof and compared with the float the calculation
// holds, without a tolerance. A number written with too few digits would come back as a
// neighbouring float and fail.
TEST(BatchRun, JsonNumbersReadBackToTheSameFloats) {
    const BatchRun batch = run_batch({"--format", "json", kExample});
    ASSERT_EQ(batch.status, 0);

    // The example file holds these figures, with beginning assets of equity
    // plus the debts and EBIT on them of 0.15, as in the other figures.
    AnalysisData data = testing::three_category_inputs();
    data.beginning_assets = 1600;
    data.ebit = 240;
    // This fills the result members of `data`, so it has to run before the expected figures are
    // collected from it.
    ASSERT_EQ(compute_growth(data), GrowthOutcome::kComputed);
    // Every figure of the table: the inputs, the results, then each category's.
    std::vector<float> expected;
    // The comparison goes by position, so the figures must be collected in the order the output
    // writes them. Two passes over the one table put all inputs before all results and keep the
    // table's order within each group.
    for (const bool inputs : {true, false})
        for (const ScalarField& field : kScalarFields)
            if (field.input() == inputs) expected.push_back(data.*field.member);
    for (const Category c : data.categories())
        for (const CategoryField& field : kCategoryFields)
            expected.push_back((data.*field.table)[c.index()]);

    // Only numbers written after "value" match, so the rounded "text" entries are left out. The
    // single blank after the colon is that of the json format; jsonl has none.
    const std::regex value(R"re("value": ([-+.0-9eE]+))re");
    std::vector<float> read;
    for (auto it = std::sregex_iterator(batch.out.begin(), batch.out.end(), value);
         it != std::sregex_iterator(); ++it)
        read.push_back(std::strtof((*it)[1].str().c_str(), nullptr));
    // Comparing the vectors checks their number as well as their values. Float equality takes -0
    // and 0 as the same, which is why the sign of zero has a test of its own.
    EXPECT_EQ(read, expected);
    // Checks one figure with its surroundings: the value at full precision and, beside it, the
    // text rounded to two decimals.
    const std::string growth =
        "\"growth_rate\": {\n        \"value\": " + figure_text(data.growth_rate) +
        ",\n        \"text\": \"0.20\"\n      }";
    EXPECT_NE(batch.out.find(growth), std::string::npos) << batch.out;
}

// JSON readers take "-0" for the integer 0, which has no sign.
TEST(BatchRun, NegativeZeroKeepsItsSign) {
    const std::string file =
        "equity = 500\ntax_rate = 0.3\ndividends = 10\nearnings_after_dividends = 20\n"
        "beginning_assets = 800\nebit = -0\ndebt = 300\ninterest_rate = -0\n";
    const struct {
        const char* format;
        std::string ebit;
    } cases[] = {
        {"json", "\"ebit\": {\n        \"value\": -0.0,"},
        {"jsonl", "\"ebit\":{\"value\":-0.0,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const BatchRun batch = run({"--format", c.format, "--explain", "a.txt"}, {{"a.txt", file}});
        ASSERT_EQ(batch.status, 0) << batch.err;
        EXPECT_NE(batch.out.find(c.ebit), std::string::npos) << batch.out;
        // The input rate, and the ratio computed from the zero ebit.
        const std::regex zero("\"(interest_rate|eoa)\": ?\\{[^}]*\"value\": ?-0\\.0,");
        // Exactly one match for each of the two names. The [^}]* keeps a match inside one object,
        // so a zero further on cannot count for an earlier name, and the optional blanks let one
        // pattern serve both formats.
        EXPECT_EQ(std::distance(std::sregex_iterator(batch.out.begin(), batch.out.end(), zero),
                                std::sregex_iterator()),
                  2);
        // Finds a bare -0, as in "-0,", while -0.0 and figures such as -0.04 pass.
        EXPECT_FALSE(std::regex_search(batch.out, std::regex("-0[^.0-9]"))) << batch.out;
    }
}

TEST(BatchRun, CsvPutsSeveralAnalysesSideBySide) {
    const std::string quoted = std::string(kSmall) + "company_name = Smith, \"Jones\" & Co\n";
    const BatchRun batch = run({"--format", "csv", "one.txt", "three.txt"},
                               {{"one.txt", quoted}, {"three.txt", TempDir::read(kExample)}});
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::vector<std::string> rows;
    // Cuts the text at line feeds and drops what follows the last one. That is enough here because
    // no title in these two files holds a line break.
    for (std::size_t start = 0, end; (end = batch.out.find('\n', start)) != std::string::npos;
         start = end + 1)
        rows.push_back(batch.out.substr(start, end - start));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(
        rows[0].starts_with("file,company_name,subtitle,footnote1,footnote2,"
                            "category_count,equity,tax_rate,"));
    EXPECT_NE(rows[0].find(",debt_C,interest_rate_C,"), std::string::npos);
    // The title has a comma and quotes, so it is put in quotes with its own quotes doubled. The
    // four commas after it enclose three empty titles, and the 1 is the category count.
    EXPECT_TRUE(rows[1].starts_with(R"(one.txt,"Smith, ""Jones"" & Co",,,,1,500,0.3,)")) << rows[1];
    // The one-category row leaves the columns of B and C empty.
    EXPECT_TRUE(rows[1].ends_with(std::string(10, ','))) << rows[1];
    // Counts separators only. A doubled quote flips the flag twice and leaves it as it was, so the
    // comma after Smith, inside the quoted title, is not counted.
    const auto commas = [](const std::string& row) {
        bool quoted_field = false;
        int count = 0;
        for (const char c : row) {
            if (c == '"') quoted_field = !quoted_field;
            if (c == ',' && !quoted_field) ++count;
        }
        return count;
    };
    // Rows with one category and with three must have as many cells as the header, or their
    // figures would stand under the wrong names.
    EXPECT_EQ(commas(rows[1]), commas(rows[0]));
    EXPECT_EQ(commas(rows[2]), commas(rows[0]));
}

// Tries both marks at each of 19 positions, so a search for them that misses the start, the end or
// some place between would show.
TEST(BatchRun, CsvQuotesATitleWhereverItsCommaOrQuoteIs) {
    for (const char mark : {',', '"'}) {
        for (std::size_t at = 0; at < 19; ++at) {
            std::string title(19, 'a');
            title[at] = mark;
            const BatchRun batch =
                run({"--format", "csv", "one.txt"},
                    {{"one.txt", std::string(kSmall) + "company_name = " + title + "\n"}});
            ASSERT_EQ(batch.status, 0) << batch.err;
            std::string quoted = "\"";
            // A comma is kept and a quote is doubled: with the quote at position 0 the cell begins
            // with three quotes, the opening one and the doubled one. Both arms are strings so
            // that the conditional has one type.
            for (const char c : title) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            quoted += "\"";
            EXPECT_NE(batch.out.find("one.txt," + quoted + ","), std::string::npos) << batch.out;
        }
    }
}

// The good file stands both before and after the bad ones, so the empty output shows that nothing
// is written until all inputs are known to be good. One bad input does not hide the next.
TEST(BatchRun, BadInputsGiveOneMessageEachStatusTwoAndNoOutput) {
    const BatchRun batch =
        run({"good.txt", "bad.txt", "missing.txt", "good.txt"},
            {{"good.txt", kSmall}, {"bad.txt", std::string(kSmall) + "equitty = 4\n"}});
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.out, "");
    EXPECT_TRUE(batch.err.starts_with("bad.txt:9: ")) << batch.err;
    // The leading line feed ties this message to the start of a line, after the one for bad.txt,
    // so the order of the inputs is checked too.
    EXPECT_NE(batch.err.find("\nmissing.txt: cannot read: No such file or directory\n"),
              std::string::npos)
        << batch.err;
    EXPECT_EQ(std::count(batch.err.begin(), batch.err.end(), '\n'), 2);
}

TEST(BatchRun, InputsAreReadNoFurtherThanTheirLimit) {
    // Judged on the size first, so that endless zeros are "too large", not
    // "a NUL byte"; 1 MiB of comment and figures is still an analysis file.
    const BatchRun zeros = run_batch({"--format", "json", "/dev/zero", kExample});
    EXPECT_EQ(zeros.status, 2);
    EXPECT_EQ(zeros.out, "");
    EXPECT_EQ(zeros.err, "/dev/zero: larger than 1 MiB\n");

    // The 2 taken off stands for the "#" and the final line feed, which makes the text exactly
    // 1048576 bytes, the largest size accepted.
    const std::string padded = std::string(kSmall) + "#" +
                               std::string((1u << 20) - 2 - std::string(kSmall).size(), 'x') + "\n";
    ASSERT_EQ(padded.size(), 1u << 20);
    // Two inputs are exactly at the limit, one of them standard input, and one is a single byte
    // over it. Only the last may be named in the message.
    const BatchRun limit = run({"-", "limit.txt", "over.txt"},
                               {{"-", padded}, {"limit.txt", padded}, {"over.txt", padded + "\n"}});
    EXPECT_EQ(limit.status, 2);
    EXPECT_EQ(limit.err, "over.txt: larger than 1 MiB\n");
    // Without the oversized file the run must succeed, which shows that the two at the limit are
    // accepted and not just left unmentioned.
    const BatchRun within = run({"limit.txt", "-"}, {{"-", padded}, {"limit.txt", padded}});
    EXPECT_EQ(within.status, 0) << within.err;
}

TEST(BatchRun, MessagesShowControlBytesEscaped) {
    // Both the file name and the name inside the file carry control bytes. ESC must come out as
    // the four characters \x1B and BEL as \x07, so a terminal shows them instead of acting on
    // them.
    const BatchRun batch = run({"a\x1b[2J.txt"}, {{"a\x1b[2J.txt", "\x1b]0;title\x07 = 1\n"}});
    EXPECT_EQ(batch.status, 2);
    EXPECT_EQ(batch.err, "a\\x1B[2J.txt:1: unknown name \"\\x1B]0;title\\x07\"\n");
}

TEST(BatchRun, StandardInputIsNamedInMessages) {
    const BatchRun batch = run({"-"}, {{"-", "debt = 1\n"}});
    EXPECT_EQ(batch.status, 2);
    EXPECT_TRUE(batch.err.starts_with("standard input: ")) << batch.err;
}

TEST(BatchRun, OverflowKeepsThatAnalysisInItsPlaceWithNoResults) {
    const std::string overflow =
        "equity = 0\ntax_rate = 0\ndividends = 0\nearnings_after_dividends = 100000000\n"
        "beginning_assets = 0\nebit = 100000000\ndebt = 100000000\ninterest_rate = 0\n";
    const BatchRun batch = run({"--format", "json", "big.txt", "small.txt"},
                               {{"big.txt", overflow}, {"small.txt", kSmall}});
    EXPECT_EQ(batch.status, 1);
    EXPECT_TRUE(batch.err.starts_with("big.txt: Overflow")) << batch.err;
    const std::size_t big = batch.out.find(R"("file": "big.txt")");
    const std::size_t small = batch.out.find(R"("file": "small.txt")");
    // A text that is not found gives npos, the largest value, and a missing small.txt would then
    // pass the order check below. Hence the assertions first.
    ASSERT_NE(big, std::string::npos);
    ASSERT_NE(small, std::string::npos);
    EXPECT_LT(big, small);
    EXPECT_NE(batch.out.find(R"("results": null)"), std::string::npos);
    EXPECT_NE(batch.out.find(R"("error": "Overflow")"), std::string::npos);
}

// The options are judged before any input is read: no file exists in these runs, yet the message
// is about the option and is followed by the usage text.
TEST(BatchRun, UsageErrorsSayWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        // A string and not a char pointer, because one message is put together from the list of
        // formats.
        std::string message;
    } cases[] = {
        {{}, "--batch needs at least one file (- for standard input)"},
        // Every format is named, so a new one changes the list.
        {{"--format", "xml", "a"},
         "--format takes " + batch_format_list(nullptr, " or ") + ", not \"xml\""},
        {{"a", "--format"}, "--format needs a format"},
        {{"--verbose", "a"}, "unknown option \"--verbose\""},
        {{"-", "-"}, "standard input (-) can be read only once"},
        {{"--format=json", "--crlf", "a"}, "--crlf goes with --format listing or csv"},
        {{"--csv-safe", "a"}, "--csv-safe goes with --format csv"},
        {{"--format=disk", "--explain", "a"},
         "--explain does not go with --format disk, whose bytes are the disk report's"},
        {{"--jobs", "0", "a"}, "--jobs takes a number of threads from 1 to 1024, not \"0\""},
        {{"--jobs=2x", "a"}, "--jobs takes a number of threads from 1 to 1024, not \"2x\""},
        {{"a", "--jobs"}, "--jobs needs a number"},
        {{"--input", "xml", "a"},
         "--input takes auto, analysis, csv, sec-fsds or sec-facts, not \"xml\""},
        {{"--separator", "|", "a"}, "--separator takes \",\", \";\" or tab, not \"|\""},
        {{"a", "--separator"}, "--separator needs a separator"},
        {{"--decimal", ";", "a"}, "--decimal takes \".\" or \",\", not \";\""},
        {{"--decimal", ".", "a", "--decimal=,"}, "--decimal is given twice: \".\" and \",\""},
        {{"--decimal=,", "--separator", ",", "a"},
         "--decimal , does not go with --separator ,: a comma there separates the cells or "
         "groups thousands, and the decimal mark is the point"},
    };
    for (const auto& c : cases) {
        const BatchRun batch = run(c.args, {});
        EXPECT_EQ(batch.status, 2);
        EXPECT_EQ(batch.out, "");
        EXPECT_EQ(batch.err, "merivs: " + c.message + "\n" + std::string(testing::kUsage));
    }
}

TEST(BatchRun, DoubleDashEndsTheOptions) {
    // After "--" the name is taken as a file even though it looks like an option; before it, it
    // would be refused as an unknown one.
    const BatchRun batch = run({"--format=csv", "--", "--odd.txt"}, {{"--odd.txt", kSmall}});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_NE(batch.out.find("\n--odd.txt,"), std::string::npos);
}

TEST(BatchRun, ExplainAddsTheMakeUpAfterTheListingAndWarns) {
    const BatchRun plain = run_batch({kExample});
    const BatchRun explained = run_batch({"--explain", kExample});
    EXPECT_EQ(explained.status, 0);
    // The explanation may only add text at the end; the report itself must not change by a byte.
    ASSERT_TRUE(explained.out.starts_with(plain.out));
    EXPECT_GT(explained.out.size(), plain.out.size());
    // The example's assets are its equity plus its debts: nothing to warn of.
    EXPECT_EQ(explained.err, "");
    EXPECT_EQ(plain.err, "");
    // Assets of 900 against equity 500 plus debt 300.
    std::string unbalanced = kSmall;
    // The 22 is the length of "beginning_assets = 800", so the whole line but its line feed is
    // replaced. 500 + 300 gives 800, and 900 is far enough from it for a warning.
    unbalanced.replace(unbalanced.find("beginning_assets = 800"), 22, "beginning_assets = 900");
    const BatchRun warned = run({"--explain", "a.txt"}, {{"a.txt", unbalanced}});
    // A warning goes to standard error and leaves the exit status at 0.
    EXPECT_EQ(warned.status, 0);
    EXPECT_TRUE(warned.err.starts_with("a.txt: warning: beginning assets (900)")) << warned.err;
}

}  // namespace
}  // namespace merivs
