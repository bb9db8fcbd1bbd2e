// Every output takes its figures from the figure table: a row added to the
// table reaches the report pages, the listing, the disk file, csv and json,
// or one of these tests names the output that missed it; with three
// categories and with all ten, which fill the report pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/figure_fields.h"
#include "reports/report_pages.h"
#include "support/batch_harness.h"
#include "support/headless.h"
#include "support/report_example.h"
#include "toolkit/figure_format.h"
#include "toolkit/figure_text.h"

namespace merivs {
namespace {

// One set of titles goes both into the written analysis file and straight to draw_report_page, so
// the outputs under test are given the same footnotes to show.
const ReportTitles kTitles = testing::full_titles();

// The analysis file of `data` and kTitles, written from the tables.
std::string analysis_file(const AnalysisData& data) {
    std::string file;
    // Fields that are not inputs are left out, so the batch run has to work out their figures from
    // the inputs before they can match those in `data`.
    for (const ScalarField& field : kScalarFields)
        if (field.input())
            file += std::string(field.name) + " = " + figure_text(data.*field.member) + "\n";
    for (const CategoryField& field : kCategoryFields) {
        if (!field.input()) continue;
        file += std::string(field.name) + " =";
        // Category 1 follows the equals sign after a blank and later ones follow a comma, so 100,
        // 200 and 300 give "= 100, 200, 300".
        for (const Category c : data.categories())
            file += (c.number == 1 ? " " : ", ") + figure_text((data.*field.table)[c.index()]);
        file += "\n";
    }
    for (const TitleField& title : kTitleFields)
        file += std::string(title.key) + " = " + kTitles.*title.text + "\n";
    return file;
}

// Runs the batch on one in-memory file. A failed run is reported with its error text and the
// output is returned all the same, since ASSERT_EQ cannot be used in a function with a result.
std::string batch_output(const AnalysisData& data, std::string_view format) {
    const testing::BatchRun batch = testing::run_batch_in_memory(
        {"--format", std::string(format), "a.txt"}, {{"a.txt", analysis_file(data)}});
    EXPECT_EQ(batch.status, 0) << batch.err;
    return batch.out;
}

// Splits at line feeds and drops one carriage return before each, so "a\r\nb\r\n" and "a\nb\n"
// both give the two lines a and b. Blank lines inside the text are kept; a final line feed adds
// none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Whether a line holds `words` and, after them, the figure as formatted.
bool shows(const std::vector<std::string>& lines, std::string_view words, std::string_view picture,
           float value) {
    const std::string figure = format_figure(picture, value);
    for (const std::string& line : lines) {
        // The figure is looked for from the end of the first match of the words, so digits in the
        // label itself or to its left cannot pass for it.
        const std::size_t at = line.find(words);
        if (at != std::string::npos && line.find(figure, at + words.size()) != std::string::npos)
            return true;
    }
    return false;
}

// A label L with letter A gives "L A", and with M as the part after the letter "L A M". An empty
// part is skipped, or the words would end in a blank that the line may lack.
std::string category_words(const CategoryField& field, Category c) {
    std::string words = std::string(field.label) + " " + c.letter;
    if (!field.label_after_letter.empty()) words += " " + std::string(field.label_after_letter);
    return words;
}

// Every figure of `data` the table gives a label appears, with its label, in `lines`.
void expect_every_reported_figure(const AnalysisData& data, const std::vector<std::string>& lines) {
    for (const ScalarField& field : kScalarFields) {
        if (!field.reported()) continue;
        EXPECT_TRUE(shows(lines, field.label, field.picture, data.*field.member)) << field.name;
    }
    for (const CategoryField& field : kCategoryFields) {
        if (!field.reported()) continue;
        for (const Category c : data.categories()) {
            EXPECT_TRUE(shows(lines, category_words(field, c), field.picture,
                              (data.*field.table)[c.index()]))
                << field.name << " " << c.letter;
        }
    }
}

// The analysis is held as a function, so it is built with the fixture of a test and not when the
// parameters are listed.
struct Example {
    std::string_view name;
    AnalysisData (*analysis)();
};

// googletest finds this through the argument's type, so it must stay in the namespace of Example;
// without it a parameter is printed as raw bytes.
void PrintTo(const Example& example, std::ostream* out) {
    *out << example.name;
}

class FigureTable : public ::testing::TestWithParam<Example> {
  protected:
    const AnalysisData data = GetParam().analysis();
};

// The prefix is empty, so a test's name is FigureTable.<test>/ThreeCategories with no leading
// part.
INSTANTIATE_TEST_SUITE_P(
    , FigureTable,
    ::testing::Values(Example{"ThreeCategories", testing::three_category_analysis},
                      Example{"TenCategories", testing::ten_category_analysis}),
    [](const ::testing::TestParamInfo<Example>& example) {
        return std::string(example.param.name);
    });

TEST_P(FigureTable, EveryReportedFigureIsOnTheScreenPagesTheListingAndTheDiskFile) {
    testing::HeadlessConsole hc;
    std::vector<std::string> pages;
    for (int page = 1; page <= 2; ++page) {
        draw_report_page(hc.console, page, PageForm::kScreen, data, kTitles);
        // Both pages are drawn on the one console, so the 25 rows are copied out before the next
        // page is drawn. The search then runs over all 50, since a figure may stand on either
        // page.
        for (int r = 1; r <= 25; ++r) pages.push_back(hc.row(r));
    }
    {
        SCOPED_TRACE("screen pages");
        expect_every_reported_figure(data, pages);
    }
    for (const char* format : {"listing", "disk"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> lines = lines_of(batch_output(data, format));
        expect_every_reported_figure(data, lines);
        // The footnotes below every figure are there too.
        for (const std::string* footnote : {&kTitles.footnote1, &kTitles.footnote2})
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(*footnote) != std::string::npos;
            })) << *footnote;
    }
}

TEST_P(FigureTable, EveryFigureIsACsvColumnAndAJsonMember) {
    const std::vector<std::string> csv = lines_of(batch_output(data, "csv"));
    ASSERT_EQ(csv.size(), 2u);
    std::map<std::string, std::string> cells;
    std::istringstream header(csv[0]);
    std::istringstream row(csv[1]);
    // Header and row are walked in step and split at plain commas, quotes or not: a comma inside a
    // cell would shift the cells after it.
    for (std::string name, cell; std::getline(header, name, ',') && std::getline(row, cell, ',');)
        cells[name] = cell;

    const std::string json = batch_output(data, "jsonl");
    // Builds the exact text of a member. The comma or brace after the value is part of it, so a
    // value of 12 cannot match 123; a field with no picture has no "text".
    const auto member = [](std::string_view name, std::string_view picture, float value) {
        std::string text = "\"" + std::string(name) + "\":{\"value\":" + figure_text(value);
        if (!picture.empty()) text += ",\"text\":\"" + report_text(picture, value) + "\"";
        return text + "}";
    };

    for (const ScalarField& field : kScalarFields) {
        SCOPED_TRACE(field.name);
        // A column that is missing reads as an empty string here, so it fails the comparison under
        // the field's name.
        EXPECT_EQ(cells[std::string(field.name)], figure_text(data.*field.member));
        EXPECT_NE(json.find(member(field.name, field.picture, data.*field.member)),
                  std::string::npos)
            << json;
    }
    for (const CategoryField& field : kCategoryFields) {
        for (const Category c : data.categories()) {
            SCOPED_TRACE(category_words(field, c));
            const float value = (data.*field.table)[c.index()];
            EXPECT_EQ(cells[std::string(field.name) + "_" + c.letter], figure_text(value));
            // Within the category's own object.
            const std::size_t object = json.find("{\"letter\":\"" + std::string(1, c.letter));
            // Going on without a match would make `object + 1` wrap round to 0 and search from the
            // start of the text.
            ASSERT_NE(object, std::string::npos);
            // The member must come before the next category's object. For the last category the
            // right side is npos, the largest value, so a found member still passes; a missing
            // member is itself npos and fails.
            EXPECT_LT(json.find(member(field.name, field.picture, value), object),
                      json.find("{\"letter\":", object + 1));
        }
    }
}

// The browser's Explore panel names every figure by its label, the category's
// letter in it: each has one of its own, and none is its name.
TEST_P(FigureTable, EveryFigureHasALabelOfItsOwn) {
    std::map<std::string, std::string_view> named;
    // Scalar and category labels go into one map, so a clash between the two tables shows too. One
    // category per field is enough, as the others differ in the letter alone.
    const auto add = [&](std::string label, std::string_view name) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(label.empty());
        EXPECT_EQ(label.find('_'), std::string::npos);
        // A failed emplace keeps the earlier entry, so the message can give the figure that took
        // the label first.
        EXPECT_TRUE(named.emplace(label, name).second) << label << " also names " << named[label];
    };
    for (const ScalarField& field : kScalarFields) add(std::string(field.label), field.name);
    for (const CategoryField& field : kCategoryFields)
        add(category_words(field, *data.categories().begin()), field.name);
}

}  // namespace
}  // namespace merivs
