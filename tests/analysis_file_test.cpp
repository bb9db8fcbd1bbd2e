#include "analysis/analysis_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace merivs {
namespace {

// One name per line, in this order: equity is line 1, interest_rate line 8.
const std::vector<std::string> kGoodLines = {
    "equity = 500",           "tax_rate = 0.35", "dividends = 20",  "earnings_after_dividends = 60",
    "beginning_assets = 900", "ebit = 150",      "debt = 100, 200", "interest_rate = 0.08, 0.1",
};

// The text up to the first blank or "=". A line with neither is returned whole, which is how
// good_file recognises a bare name.
std::string_view name_of(std::string_view line) {
    return line.substr(0, line.find_first_of(" ="));
}

// The good file with the lines of the names in `replacements` replaced by
// them (a bare name leaves its line out), then the `extra` text.
std::string good_file(const std::vector<std::string>& replacements, std::string_view extra = "") {
    // Replaced lines keep their place, so the numbers of the lines after them hold. A line left
    // out moves the later ones up by one.
    std::string text;
    for (const std::string& good : kGoodLines) {
        std::string line = good;
        for (const std::string& replacement : replacements)
            if (name_of(replacement) == name_of(good)) line = replacement;
        // A bare "ebit" equals its own name and is dropped, but "equity =" differs from "equity"
        // and stays as a line without a figure.
        if (line != name_of(line)) text += line + "\n";
    }
    return text + std::string(extra);
}

// Repeats whole strings, so a character of several bytes can be repeated as a unit: 256 times a
// two-byte letter is 512 bytes.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(AnalysisFile, FullFile) {
    // Mixes what the reader must accept: a byte order mark, both kinds of line end, blank lines,
    // an indented comment, tabs and blanks around names and figures, and a last line without a
    // line end. A "#" or a second "=" inside a title belongs to the title.
    const std::string text =
        "\xEF\xBB\xBF# Example analysis\r\n"
        "\r\n"
        " \t \n"
        "company_name = Caf\xC3\xA9 Report #3\r\n"
        "  equity\t=\t123456789  \r\n"
        "tax_rate=0.35\n"
        "   # figures in dollars\n"
        "dividends = -20\n"
        "earnings_after_dividends = 1 000\n"
        "beginning_assets = &H10\n"
        "ebit = 1e3\n"
        "debt = 100,\t-200 , 300\n"
        "interest_rate = 0.08,0.1, -0.5\n"
        "footnote1 =\n"
        "subtitle = a = b";
    const AnalysisFile file = parse_analysis_file(text);
    const AnalysisData& data = file.data;

    EXPECT_EQ(data.category_count(), 3.0f);
    // Floats of this size lie 8 apart, so 123456789 is held as 123456792.
    EXPECT_EQ(data.equity, 123456792.0f);
    EXPECT_EQ(data.tax_rate, 0.35f);
    EXPECT_EQ(data.dividends, -20.0f);
    EXPECT_EQ(data.earnings_after_dividends, 1000.0f);
    // &H10 is hexadecimal, hence 16.
    EXPECT_EQ(data.beginning_assets, 16.0f);
    EXPECT_EQ(data.ebit, 1000.0f);
    // The first listed figure goes to entry 1, and entry 0 stays 0.
    EXPECT_EQ(data.debt, (std::vector<float>{0, 100, -200, 300}));
    EXPECT_EQ(data.interest_rate, (std::vector<float>{0, 0.08f, 0.1f, -0.5f}));
    // Tables the text doesn't name are still sized for the three categories and hold zeros.
    for (const auto* table : {&data.debt_to_equity, &data.spread, &data.leverage_term})
        EXPECT_EQ(*table, (std::vector<float>(4, 0.0f)));
    EXPECT_EQ(data.growth_rate, 0.0f);
    EXPECT_EQ(data.total_debt, 0.0f);

    EXPECT_EQ(file.titles.company_name, "Caf\xC3\xA9 Report #3");
    EXPECT_EQ(file.titles.subtitle, "a = b");
    EXPECT_EQ(file.titles.footnote1, "");
    EXPECT_EQ(file.titles.footnote2, "");
}

// A text that must be refused, with the line the error must name (0 for none) and its message.
// BadInputs looks for `message` within the error's text; CategoryCountWithAFraction compares the
// whole text.
struct BadCase {
    std::string text;
    int line;
    std::string message;
};

TEST(AnalysisFile, BadInputs) {
    const BadCase cases[] = {
        {good_file({}, "# caf\xE9\n"), 9, "not UTF-8 text"},
        {good_file({}, "company_name = \xC0\xAF\n"), 9, "not UTF-8 text"},
        {good_file({}, "equity 500\n"), 9, "expected name = value"},
        {good_file({}, " = 500\n"), 9, "expected a name before \"=\""},
        {good_file({}, "equitty = 500\n"), 9, "unknown name \"equitty\""},
        {good_file({}, "Equity = 500\n"), 9, "unknown name \"Equity\""},
        {good_file({}, "\n\nequity = 1\n"), 11, "equity is given twice (first on line 1)"},
        {good_file({}, "footnote2 = a\nfootnote2 = b\n"), 10,
         "footnote2 is given twice (first on line 9)"},
        {"", 0,
         "equity, tax_rate, dividends, earnings_after_dividends, beginning_assets, ebit, debt "
         "and interest_rate are missing"},
        {good_file({"ebit"}), 0, "ebit is missing"},
        {good_file({"equity", "ebit"}), 0, "equity and ebit are missing"},
        {good_file({"interest_rate"}), 0, "interest_rate is missing"},
        {good_file({"debt = 1, 2, 3", "interest_rate = 0.1, 0.2"}), 8,
         "interest_rate has 2 figures but debt has 3; give one per debt category"},
        {good_file({"debt", "interest_rate = 0.1"}, "debt = 1, 2\n"), 8,
         "debt has 2 figures but interest_rate has 1; give one per debt category"},
        {good_file({"debt = 1,2,3,4,5,6,7,8,9,10,11"}), 7,
         "debt has 11 figures; at most 10 debt categories"},
        {good_file({"equity = 12a"}), 1, "equity: \"12a\" is not a figure"},
        {good_file({"equity = 5 # note"}), 1, "equity: \"5 # note\" is not a figure"},
        {good_file({"dividends = 1.5%"}), 3, "dividends: \"1.5%\" is not a figure"},
        {good_file({"equity ="}), 1, "equity: no figure"},
        {good_file({"debt = 1,,2"}), 7, "debt: no figure (category B)"},
        {good_file({"interest_rate = 0.1,"}), 8, "interest_rate: no figure (category B)"},
        {good_file({"equity = 1,000"}), 1,
         "equity: \"1,000\" has a comma; equity takes one figure, with no thousands separator"},
        {good_file({"ebit = 1e39"}), 6, "ebit: 1e39 is out of the single-precision range"},
        {good_file({"tax_rate = 1.5"}), 2,
         "tax_rate: 1.5 is above 1; a rate is a decimal fraction (0.35 for 35 per cent)"},
        {good_file({"interest_rate = 0.1, 8"}), 8,
         "interest_rate: 8 is above 1 (category B); a rate is a decimal fraction (0.08 for 8 per "
         "cent)"},
        // "%" marks a whole number, so 34% is 34.
        {good_file({"tax_rate = 34%"}), 2,
         "tax_rate: 34% is above 1; a rate is a decimal fraction (0.34 for 34 per cent)"},
        {good_file({"tax_rate = 250"}), 2,
         "tax_rate: 250 is above 1; a rate is a decimal "
         "fraction (0.35 for 35 per cent)"},
        {good_file({"debt = 1000000000, 1"}), 7,
         "debt: 1000000000 is above 999999999, the largest amount (category A)"},
        {good_file({"equity = 999 999 968"}), 1,
         "equity: 999 999 968 is held as 1000000000 in single precision, above 999999999, the "
         "largest amount"},
        {good_file({}, "subtitle = a\tb\n"), 9,
         "subtitle: U+0009 is a control character, not allowed in a title"},
        {good_file({}, "footnote1 = \xC2\x85\n"), 9,
         "footnote1: U+0085 is a control character, not allowed in a title"},
        {good_file({}, "footnote2 = " + std::string(256, 'x') + "\n"), 9,
         "footnote2 has 256 characters; a title takes at most 255"},
        {good_file({}, "footnote2 = " + repeated("\xC3\xB8", 256) + "\n"), 9,
         "footnote2 has 256 characters; a title takes at most 255"},
        // Past whole runs of eight printable bytes too.
        {good_file({}, "subtitle = Quarterly report\x7F\n"), 9,
         "subtitle: U+007F is a control character, not allowed in a title"},
        {good_file({}, "footnote1 = 12345678\xC2\x85\n"), 9,
         "footnote1: U+0085 is a control character, not allowed in a title"},
        {good_file({}, "footnote2 = " + std::string(250, 'x') + repeated("\xC3\xB8", 6) + "\n"), 9,
         "footnote2 has 256 characters; a title takes at most 255"},
        {good_file({"dividends = 4" + std::string(1, '\0')}), 3,
         "a NUL byte; an analysis file is text"},
        {"\xEF\xBB\xBF# comment\r\n\r\n" + std::string(1, '\0'), 3, "a NUL byte"},
    };
    for (const BadCase& c : cases) {
        // The input is printed with a failed check, as the cases have no names.
        SCOPED_TRACE(c.text);
        try {
            parse_analysis_file(c.text);
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(error.line(), c.line);
            // A search rather than a comparison, so an entry may give just the telling part of the
            // message, as the last one does with "a NUL byte".
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// A CSV table read as an analysis file is told apart by its header: comma-
// separated cells among which a name a table uses, on the first line that
// is not blank or a comment.
TEST(AnalysisFile, ATablesHeaderPointsToTheTableReader) {
    const std::string hint =
        "expected name = value; this looks like the header of a CSV table, which --input csv "
        "reads (or a name ending in .csv)";
    // The hint needs commas and at least one name a table uses. "equity" alone has no comma,
    // "a,b,c" has no known name, and debt_K lies past J, the letter of the tenth category. In the
    // last case the header comes after a line that already reads as name = value, so it no longer
    // counts as a header.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"company_name,equity,tax_rate\nA,1,0.3\n", hint},
        {"\xEF\xBB\xBF# a table\r\n\r\n\"Firm\", \"debt_A\" ,x\r\n", hint},
        {"x,interest_rate_J\n", hint},
        {"a,b,c\n", "expected name = value"},
        {"equity\n", "expected name = value"},
        {"debt_K,debt_\n", "expected name = value"},
        {"equity = 1\ncompany_name,equity\n", "expected name = value"},
    };
    for (const auto& c : cases) {
        try {
            parse_analysis_file(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const InputError& error) {
            // The whole message is compared: a search for "expected name = value" would also
            // succeed where the hint wrongly follows it.
            EXPECT_EQ(error.what(), c.message) << c.text;
        }
    }
}

TEST(AnalysisFile, TitlesInAnyScriptAreKeptAsGiven) {
    // Characters code page 437 lacks, and as many as a title takes.
    const std::string name = "Bj\xC3\xB8rn \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80";
    // 255 letters of two bytes each make 510 bytes, so this passes only if the limit counts
    // characters and not bytes.
    const std::string longest = repeated("\xC3\xB8", 255);
    const AnalysisFile file = parse_analysis_file(
        good_file({}, "company_name = " + name + "\nsubtitle = " + longest + "\n"));
    EXPECT_EQ(file.titles.company_name, name);
    EXPECT_EQ(file.titles.subtitle, longest);
}

TEST(AnalysisFile, RangeBoundaries) {
    struct Boundary {
        std::string line;
        bool accepted;
    };
    // The limits apply to the figure as held in a float. Near a billion floats lie 64 apart:
    // 999999967 goes down to 999999936 and is accepted, while 999999968 lies halfway to
    // 1000000000, goes up to it and is refused. Likewise 1.0000001 is held as the next float above
    // 1. Large negative amounts and a rate of -3 are accepted, so the limits tested here are upper
    // ones.
    const Boundary boundaries[] = {
        {"equity = 999999967", true},
        {"equity = 999999968", false},
        {"ebit = -99999999999", true},
        {"debt = 999999967, -1e30", true},
        {"debt = 1, 999999968", false},
        {"tax_rate = 1", true},
        {"tax_rate = 1.0000001", false},
        {"interest_rate = -3, 1", true},
        {"interest_rate = 1, 1.0000001", false},
    };
    for (const Boundary& b : boundaries) {
        SCOPED_TRACE(b.line);
        // The boundary line takes the place of the good line with the same name, and both lists
        // keep two figures.
        const std::string text = good_file({b.line});
        if (b.accepted) {
            EXPECT_NO_THROW(parse_analysis_file(text));
        } else {
            EXPECT_THROW(parse_analysis_file(text), InputError);
        }
    }
    // Accepted, yet kept as the nearest float and not as typed.
    EXPECT_EQ(parse_analysis_file(good_file({"equity = 999999967"})).data.equity, 999999936.0f);
}

TEST(AnalysisFile, OneToTenCategories) {
    // The smallest and the largest number of categories.
    for (int count : {1, 10}) {
        std::string debts = "debt = 1";
        std::string rates = "interest_rate = 0.5";
        // Both lists grow together, since lists of different length are refused. The debts run 1,
        // 2, ... so that the last one equals the count.
        for (int i = 2; i <= count; ++i) {
            debts += ", " + std::to_string(i);
            rates += ", 0.5";
        }
        const AnalysisData data = parse_analysis_file(good_file({debts, rates})).data;
        // No category_count line is given, so the count comes from the length of the lists.
        EXPECT_EQ(data.category_count(), static_cast<float>(count));
        // An assertion that ends the test here, because the next check indexes the last entry and
        // would read past a shorter table.
        ASSERT_EQ(data.debt.size(), static_cast<std::size_t>(count) + 1);
        EXPECT_EQ(data.debt[static_cast<std::size_t>(count)], static_cast<float>(count));
        EXPECT_EQ(data.interest_rate.size(), static_cast<std::size_t>(count) + 1);
    }
}

// A count with a fraction, which data entry keeps, must give the lists' length.
TEST(AnalysisFile, CategoryCountWithAFraction) {
    // The good file lists two debts. 2.5 and 1.5 both round to 2 with halves going to even, so
    // both fit the lists, and the fraction must survive in the record.
    EXPECT_EQ(parse_analysis_file(good_file({}, "category_count = 2.5\n")).data.category_count(),
              2.5f);
    EXPECT_EQ(parse_analysis_file(good_file({}, "category_count = 1.5\n")).data.category_count(),
              1.5f);
    // The range is checked on the count as typed: 10.5 would round to 10 but is refused all the
    // same. Repeating the name is an error even when both lines give the same value.
    const BadCase cases[] = {
        {good_file({}, "category_count = 3\n"), 9,
         "category_count 3 makes 3 debt categories but debt has 2 figures"},
        {good_file({}, "category_count = 0.5\n"), 9, "category_count: 0.5 is not from 1 to 10"},
        {good_file({}, "category_count = 10.5\n"), 9, "category_count: 10.5 is not from 1 to 10"},
        {good_file({}, "category_count = 2\ncategory_count = 2\n"), 10,
         "category_count is given twice (first on line 9)"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_analysis_file(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(error.line(), c.line);
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace merivs
