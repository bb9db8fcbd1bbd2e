/*
 * Checks that an analysis record written as text parses back to the same figures and titles, and
 * that revising an existing text alters just the parts whose values changed. The writer tests
 * build a record, by hand or at random, and send it through analysis_file_text and
 * parse_analysis_file to expect_same. The revision tests parse a text together with its
 * FileLayout, change a copy of the result and pass both states to revised_analysis_file_text,
 * comparing the outcome with literal text or parsing it again. The random tests use fixed seeds,
 * so a failing round comes up again on the next run.
 */
#include "analysis/analysis_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/analysis_file.h"
#include "analysis/figure_fields.h"
#include "analysis/figure_limits.h"
#include "toolkit/cp437.h"

namespace merivs {
namespace {

// Comparing bit patterns is stricter than ==, which takes 0.0f and -0.0f as equal although their
// patterns are 0 and 0x80000000.
std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Every input and title of `read` is the one of `written`, to the bit.
void expect_same(const AnalysisData& written, const ReportTitles& titles,
                 const AnalysisFile& read) {
    // The count is compared as a float besides the limit below, because it may carry a fraction: a
    // count of 2.5 read back as 2 would still give two categories.
    EXPECT_EQ(bits(read.data.category_count()), bits(written.category_count()));
    for (const ScalarField& field : kScalarFields) {
        // Fields that are not input are skipped, so a difference in one of them does not fail the
        // test.
        if (!field.input()) continue;
        EXPECT_EQ(bits(read.data.*field.member), bits(written.*field.member)) << field.name;
    }
    // A mismatch has to stop here, since the loop below indexes the read tables by the written
    // record's categories. ASSERT leaves this helper only; the calling test carries on.
    ASSERT_EQ(category_limit(read.data), category_limit(written));
    for (const CategoryField& field : kCategoryFields) {
        if (!field.input()) continue;
        for (const Category c : written.categories())
            EXPECT_EQ(bits((read.data.*field.table)[c.index()]),
                      bits((written.*field.table)[c.index()]))
                << field.name << " " << c.letter;
    }
    for (const TitleField& title : kTitleFields)
        EXPECT_EQ(read.titles.*title.text, titles.*title.text) << title.key;
}

// `debts` and `rates` need an entry for each category that `count` yields. The record's tables
// start at index 1 and the vectors at 0, hence the index() - 1.
AnalysisData record(float count, const std::vector<float>& debts, const std::vector<float>& rates,
                    float figure) {
    AnalysisData data;
    // The count comes first because categories() below follows it.
    data.set_category_count(count);
    for (const Category c : data.categories()) {
        data.debt[c.index()] = debts[c.index() - 1];
        data.interest_rate[c.index()] = rates[c.index() - 1];
    }
    data.equity = figure;
    // Capped at 1 so that one `figure` can serve amounts and the rate alike: 1000 gives a tax rate
    // of 1, while 0.5, -0.0f and -FLT_MAX pass unchanged.
    data.tax_rate = std::min(figure, 1.0f);
    data.dividends = figure;
    data.earnings_after_dividends = figure;
    data.beginning_assets = figure;
    data.ebit = figure;
    return data;
}

TEST(AnalysisFileWriter, ReadsBackToTheSameBits) {
    const float subnormal = std::numeric_limits<float>::denorm_min();
    // The figures sit where a decimal round trip is most easily lost: negative zero, both ends of
    // the float range, subnormals such as 3e-39f, and 999,999,936, the last float below 1E9. The
    // titles hold the characters the file itself uses (quotes, #, commas, =). The counts 2.5 and
    // 1.3 go with lists of two and one entries.
    const struct {
        AnalysisData data;
        ReportTitles titles;
    } cases[] = {
        {record(1, {0.0f}, {0.05f}, 1000.0f), {"Acme", "2026", "", ""}},
        {record(10, std::vector<float>(10, 999'999'936.0f), std::vector<float>(10, 1.0f), -0.0f),
         {"\"Quoted\" Co", "# not a comment", "Smith, Jones & Co", "a = b, \"c\" # d"}},
        {record(3, {-FLT_MAX, subnormal, -subnormal}, {-FLT_MAX, FLT_MIN, -0.0f}, -FLT_MAX),
         // Code page 437 letters and signs, the non-breaking space, and beyond.
         {"Caf\u00e9 M\u00fcnchen", "\u03a3 \u00bd \u2591", "\u00a0",
          "\u00df\u0398\u00a3 \u20ac 5"}},
        {record(2.5f, {1.0f, 2.0f}, {0.1f, 0.2f}, 0.15f), {}},
        {record(1.3f, {123456.789f}, {0.34f}, 3e-39f), {}},
    };
    for (const auto& c : cases) {
        const std::string text = analysis_file_text(c.data, c.titles);
        // Adds the written text to any failure reported from here to the end of the round.
        SCOPED_TRACE(text);
        expect_same(c.data, c.titles, parse_analysis_file(text));
    }
}

TEST(AnalysisFileWriter, NamesInTheirUsualOrder) {
    const AnalysisData data = record(2, {100.0f, 200.0f}, {0.05f, 0.06f}, 0.5f);
    // Empty titles still get their line, with a blank after the "=". No category_count line is
    // expected, as the two entries in each list already give the count of 2; a fractional count
    // does need one, as the revision tests show.
    EXPECT_EQ(analysis_file_text(data, {"Acme", "", "", "Note"}),
              "# An analysis kept by merivs: the figures and titles as last confirmed.\n"
              "company_name = Acme\n"
              "subtitle = \n"
              "footnote1 = \n"
              "footnote2 = Note\n"
              "equity = 0.5\n"
              "tax_rate = 0.5\n"
              "dividends = 0.5\n"
              "earnings_after_dividends = 0.5\n"
              "beginning_assets = 0.5\n"
              "ebit = 0.5\n"
              "debt = 100, 200\n"
              "interest_rate = 0.05, 0.06\n");
}

// Any figure data entry accepts, from every part of the range.
float random_figure(std::mt19937& random, FigureRole role) {
    for (;;) {
        // Taking 32 random bits as a float spreads the values over all exponents, so tiny and huge
        // figures turn up as often as ordinary ones. Patterns that are infinite, NaN or refused
        // for the role are drawn again; a role other than kAmount and kRate takes any finite
        // value.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        if (role == FigureRole::kAmount && amount_refused(value)) continue;
        if (role == FigureRole::kRate && rate_refused(value)) continue;
        return value;
    }
}

// A title of the report's printable characters, without blanks at its ends, in UTF-8.
std::string random_title(std::mt19937& random) {
    // A length of 0 to 39, so empty titles occur too.
    std::string title(random() % 40, ' ');
    for (char& c : title) {
        // Codes 32 to 255, one byte per character in code page 437; 127 is swapped for "#".
        auto code = static_cast<unsigned char>(32 + random() % 224);
        if (code == 127) code = '#';
        c = static_cast<char>(code);
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();
    while (!title.empty() && title.front() == ' ') title.erase(0, 1);
    // Converted last, since the loops above work on single bytes. They trim code 32 only, so a
    // non-breaking space (code 255) can still stand at either end.
    return cp437::text_to_utf8(title);
}

TEST(AnalysisFileWriter, RandomRecordsReadBack) {
    // The standard fixes this generator's sequence, and plain % is used instead of the library's
    // distributions, whose results may differ between implementations.
    std::mt19937 random(20);  // 32-bit values
    for (int i = 0; i < 10'000; ++i) {
        AnalysisData data;
        // A whole count from 1 to 10. About one in eight then loses a quarter, 3 becoming 2.75; 1
        // is left alone, as it would fall below one category.
        const float count = static_cast<float>(1 + random() % 10);
        // Now and then a count with a fraction, which data entry keeps.
        data.set_category_count(random() % 8 == 0 && count > 1.0f ? count - 0.25f : count);
        for (const Category c : data.categories()) {
            data.debt[c.index()] = random_figure(random, FigureRole::kAmount);
            data.interest_rate[c.index()] = random_figure(random, FigureRole::kRate);
        }
        for (const ScalarField& field : kScalarFields)
            if (field.input()) data.*field.member = random_figure(random, field.role);
        ReportTitles titles;
        for (const TitleField& title : kTitleFields) titles.*title.text = random_title(random);
        const std::string text = analysis_file_text(data, titles);
        SCOPED_TRACE(text);
        expect_same(data, titles, parse_analysis_file(text));
        // Stops at the first bad record instead of repeating the report for thousands more. The
        // check is needed because an ASSERT inside expect_same does not end this test.
        if (::testing::Test::HasFailure()) return;
    }
}

// `text` revised by `change` to the figures and titles it reads to.
std::string revised(const std::string& text, void (*change)(AnalysisFile&)) {
    // Filled by the parse below. It describes this very `text`, so the two must be passed on
    // together.
    FileLayout layout;
    const AnalysisFile file = parse_analysis_file(text, layout);
    // `file` stays as parsed, giving the reviser the old values to compare with the changed ones.
    AnalysisFile changed = file;
    change(changed);
    return revised_analysis_file_text(text, file, layout, changed.data, changed.titles);
}

// The count set to `count`, the figures of the categories it keeps kept.
void recount(AnalysisData& data, float count) {
    // The old count and figures are read from this copy once the count has been changed.
    const AnalysisData before = data;
    data.set_category_count(count);
    for (const Category c : data.categories()) {
        // Categories beyond the old limit keep what set_category_count left there: going from 2 to
        // 3, the first two are copied and the third is for the caller to fill.
        if (c.number > category_limit(before)) break;
        data.debt[c.index()] = before.debt[c.index()];
        data.interest_rate[c.index()] = before.interest_rate[c.index()];
    }
}

// Uneven on purpose, so that any needless rewriting shows: names out of the writer's order,
// indented and trailing blanks, a blank inside a number, ".34" without its zero and differing
// comma spacing. It has no category_count line; its lists have two entries.
constexpr const char* kHandWritten =
    "# Acme, first half\n"
    "ebit = 150\n"
    "\n"
    "  equity   =  1000.00  \n"
    "company_name = Acme\n"
    "tax_rate = .34\n"
    "dividends = 40\n"
    "earnings_after_dividends = 60\n"
    "beginning_assets = 1 000\n"
    "debt = 100 ,200\n"
    "interest_rate = 0.05,0.06  \n";

TEST(AnalysisFileRevision, ChangesOnlyWhatChanged) {
    const std::string text = kHandWritten;
    // The text with each `from` replaced by its `to`.
    const auto with =
        [&text](std::initializer_list<std::pair<std::string_view, std::string_view>> replacements) {
            std::string changed = text;
            // Replaces the first match only, so each `from` must be specific: "= Acme" passes over
            // the comment line at the top. A `from` that is not found makes replace throw.
            for (const auto& [from, to] : replacements)
                changed.replace(changed.find(from), from.size(), to);
            return changed;
        };
    // Values already present keep their spelling and spacing, while added list entries follow ",
    // ": "100 ,200" grows to "100 ,200, 300". A name without a line in the text gets one at the
    // end.
    const struct {
        const char* what;
        void (*change)(AnalysisFile&);
        std::string expected;
    } cases[] = {
        {"nothing", [](AnalysisFile&) {}, text},
        {"a figure, its blanks kept", [](AnalysisFile& f) { f.data.equity = 2000.0f; },
         with({{"1000.00", "2000"}})},
        {"a figure to minus zero", [](AnalysisFile& f) { f.data.ebit = -0.0f; },
         with({{"ebit = 150", "ebit = -0"}})},
        {"one figure of a list", [](AnalysisFile& f) { f.data.debt[2] = 250.0f; },
         with({{"100 ,200", "100 ,250"}})},
        {"the lists shortened", [](AnalysisFile& f) { recount(f.data, 1.0f); },
         with({{"100 ,200", "100"}, {"0.05,0.06", "0.05"}})},
        {"the lists grown",
         [](AnalysisFile& f) {
             // The third category is new to this text, so its debt and rate are set here after the
             // recount.
             recount(f.data, 3.0f);
             f.data.debt[3] = 300.0f;
             f.data.interest_rate[3] = 0.07f;
         },
         with({{"100 ,200", "100 ,200, 300"}, {"0.05,0.06", "0.05,0.06, 0.07"}})},
        {"a title rewritten, one added at the end",
         [](AnalysisFile& f) {
             f.titles.company_name = "Acme & Co";
             f.titles.footnote2 = "Audited";
         },
         with({{"= Acme", "= Acme & Co"}}) + "footnote2 = Audited\n"},
        {"a count with a fraction added", [](AnalysisFile& f) { recount(f.data, 2.5f); },
         text + "category_count = 2.5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(revised(text, c.change), c.expected);
    }
}

// Line ends as the file's first, a last line without one, a value left
// empty after its "=", a byte order mark and a count given whole.
TEST(AnalysisFileRevision, KeepsTheFilesOwnShape) {
    // The "#" after the byte order mark also ends the last \x escape, which would otherwise take
    // in any hex digit that followed.
    const std::string crlf =
        "\xEF\xBB\xBF# kept\r\nequity = 1\r\ntax_rate = 0\r\ndividends = 0\r\n"
        "earnings_after_dividends = 0\r\nbeginning_assets = 0\r\nebit = 0\r\n"
        "category_count = 1\r\ndebt = 0\r\ninterest_rate = 0\r\nsubtitle =";
    EXPECT_EQ(revised(crlf,
                      [](AnalysisFile& f) {
                          f.titles.subtitle = "FY";
                          // This title has no line yet, so the unfinished "subtitle =" line must
                          // first be given its CR LF before another can follow.
                          f.titles.footnote1 = "Note";
                          // Set without recount: the second category's figures are expected as 0
                          // in both lists, and the existing category_count line changes from 1 to
                          // 2 in place.
                          f.data.set_category_count(2.0f);
                      }),
              "\xEF\xBB\xBF# kept\r\nequity = 1\r\ntax_rate = 0\r\ndividends = 0\r\n"
              "earnings_after_dividends = 0\r\nbeginning_assets = 0\r\nebit = 0\r\n"
              "category_count = 2\r\ndebt = 0, 0\r\ninterest_rate = 0, 0\r\nsubtitle = FY\r\n"
              "footnote1 = Note\r\n");
}

// Random changes to a hand-written file read back to the changed figures
// and titles, bit for bit, and the comment lines stay.
TEST(AnalysisFileRevision, RandomChangesReadBack) {
    std::mt19937 random(30);
    // Carried from round to round, so later rounds revise text that has already been revised many
    // times.
    std::string text = kHandWritten;
    for (int i = 0; i < 2'000; ++i) {
        // A new layout each round, as the text it describes was replaced at the end of the last
        // one.
        FileLayout layout;
        const AnalysisFile file = parse_analysis_file(text, layout);
        AnalysisData data = file.data;
        // The count changes in about a quarter of the rounds, and a quarter of those take off a
        // half, 10 becoming 9.5, unless the count is 1.
        if (random() % 4 == 0) {
            const float count = static_cast<float>(1 + random() % 10);
            data.set_category_count(random() % 4 == 0 && count > 1.0f ? count - 0.5f : count);
        }
        for (const Category c : data.categories()) {
            // Each figure changes only about half the time, so one list mixes entries to rewrite
            // with entries to leave.
            if (random() % 2) data.debt[c.index()] = random_figure(random, FigureRole::kAmount);
            if (random() % 2)
                data.interest_rate[c.index()] = random_figure(random, FigureRole::kRate);
        }
        for (const ScalarField& field : kScalarFields)
            if (field.input() && random() % 3 == 0)
                data.*field.member = random_figure(random, field.role);
        ReportTitles titles = file.titles;
        for (const TitleField& title : kTitleFields)
            if (random() % 3 == 0) titles.*title.text = random_title(random);
        text = revised_analysis_file_text(text, file, layout, data, titles);
        SCOPED_TRACE(text);
        expect_same(data, titles, parse_analysis_file(text));
        // Both opening lines must keep their place; the check ends before the figure, which may
        // have changed.
        EXPECT_TRUE(text.starts_with("# Acme, first half\nebit = "));
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace merivs
