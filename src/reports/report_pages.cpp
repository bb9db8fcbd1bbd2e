/*
 * Lays out the report as a list of lines first and places them on a surface afterwards.
 * page1_lines and page2_lines build the two pages for the screen and the disk file, and
 * printer_lines builds the single listing; they share the helpers that format inputs, results and
 * categories. draw_lines then puts a page on a console or a text page through the same calls,
 * while print_report_lines sends the listing to the printer. The builders only read the analysis
 * and the titles, so a change of layout belongs in them and not in the drawing.
 */
#include "reports/report_pages.h"

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_data.h"
#include "analysis/figure_fields.h"
#include "analysis/report_titles.h"
#include "reports/text_page.h"
#include "toolkit/console.h"
#include "toolkit/figure_format.h"
#include "toolkit/printer_stream.h"

namespace merivs {

namespace {

constexpr std::string_view kTitle = "MERIVANTHOLM SUSTAINABLE-GROWTH ANALYSIS";
constexpr std::string_view kPage1Prompt =
    "Page 1        Press PAGE DOWN for next page, or ESCAPE to exit.";
constexpr std::string_view kPage2Prompt =
    "Page 2        Press PAGE UP for previous page, or ESCAPE to exit.";
constexpr int kTitleRow = 2;
constexpr int kPromptRow = 24;
constexpr int kTextCol = 5;
constexpr int kCategoryCol = 8;
constexpr int kPrintCol = 12;

// A formatted figure goes out without the fit rule; text with it.
struct Piece {
    std::string text;
    bool figure = false;
};

// One step of the layout: where to start, what to put there, and whether to end the row. row is
// read only for kPosition, and col for every start but kCursor, so the helpers leave 0 where a
// value has no use.
struct Line {
    enum class Start {
        kCursor,    // where the line before left the cursor
        kColumn,    // that column of the current row
        kTab,       // tab_to that column
        kPosition,  // that row and column
    };
    Start start = Start::kCursor;
    int row = 0;
    int col = 0;
    std::vector<Piece> pieces;
    bool line_break = true;
};

using Lines = std::vector<Line>;

// The categories every report shows: see report_category_count.
CategoryRange report_categories(const AnalysisData& d) {
    return categories_up_to(report_category_count(d));
}

Piece text(std::string_view t) {
    return {std::string(t), false};
}
// The figure is formatted here, while the lines are built, so the drawing handles nothing but
// text.
Piece figure(std::string_view picture, float value) {
    return {format_figure(picture, value), true};
}
Piece letter(Category c) {
    return text(std::string(1, c.letter));
}

Line empty_line() {
    return {};
}
Line at_column(int col, std::vector<Piece> pieces) {
    return {Line::Start::kColumn, 0, col, std::move(pieces), true};
}
Line tabbed(int col, std::vector<Piece> pieces) {
    return {Line::Start::kTab, 0, col, std::move(pieces), true};
}
Line positioned(int row, int col, std::vector<Piece> pieces) {
    return {Line::Start::kPosition, row, col, std::move(pieces), true};
}
// Takes a copy and gives it back changed, so it can be wrapped round any of the helpers above. It
// serves lines after which the cursor is to stay on the row, such as the prompt on row 24.
Line without_break(Line line) {
    line.line_break = false;
    return line;
}

// An input's label is blank-padded to this width with its mark in the last
// place ("$" for an amount, "%" for a rate); a result's label to this width.
constexpr std::size_t kInputLabelWidth = 42;
constexpr std::size_t kResultLabelWidth = 35;

std::vector<Piece> input_line(const AnalysisData& d, const ScalarField& field) {
    std::string label(field.label);
    // resize pads a short label and would cut a long one, so the mark always lands in place 42. On
    // a page, where the label starts in column 5, the mark is in column 46 and the figure starts
    // in column 47.
    label.resize(kInputLabelWidth - 1, ' ');
    label += field.role == FigureRole::kRate ? '%' : '$';
    return {text(label), figure(field.picture, d.*field.member)};
}

std::vector<Piece> result_line(const AnalysisData& d, const ScalarField& field) {
    std::string label(field.label);
    // Results carry no mark: from column 5 the label fills columns 5 to 39, and the figure starts
    // in column 40.
    label.resize(kResultLabelWidth, ' ');
    return {text(label), figure(field.picture, d.*field.member)};
}

// The screen and the printer differ only in the runs of blanks.
struct CategoryBlanks {
    std::string_view before_words;
    std::string_view before_rate;
    std::string_view before_debt_word;
    std::string_view before_ratio;
};
constexpr CategoryBlanks kScreenBlanks{"", "     ", "       ", "     "};
constexpr CategoryBlanks kPrinterBlanks{"   ", "  ", "          ", " "};

// A category's rate and debt.
std::vector<Piece> category_line(const AnalysisData& d, Category c, const CategoryBlanks& blanks) {
    // Labels and pictures come from the field tables, so the report follows a change made there.
    // Both figures are looked up by the same category index, and the letter is repeated before
    // each.
    const CategoryField& rate = kInterestRateField;
    const CategoryField& debt = kDebtField;
    return {text(std::string(blanks.before_words) + std::string(rate.label) + " "),
            letter(c),
            text(blanks.before_rate),
            figure(rate.picture, (d.*rate.table)[c.index()]),
            text(std::string(blanks.before_debt_word) + std::string(debt.label) + " "),
            letter(c),
            text("    "),
            figure(debt.picture, (d.*debt.table)[c.index()])};
}

// A category's result of `field`.
std::vector<Piece> ratio_line(const AnalysisData& d, const CategoryField& field, Category c,
                              const CategoryBlanks& blanks) {
    return {text(std::string(blanks.before_words) + std::string(field.label) + " "), letter(c),
            text(" " + std::string(field.label_after_letter) + std::string(blanks.before_ratio)),
            figure(field.picture, (d.*field.table)[c.index()])};
}

// The lines of every category result the report shows: a block of one line
// per category for each such result, an empty line between blocks.
void add_ratio_lines(Lines& lines, const AnalysisData& d, const CategoryBlanks& blanks,
                     Line::Start start, int col) {
    // The empty line is put before every block but the first, so none is left over at the end;
    // callers set their own space around the whole.
    bool first = true;
    for (const CategoryField& field : kCategoryFields) {
        // Skipped before the separator is dealt with, so a field that is not shown leaves no gap.
        if (field.input() || !field.reported()) continue;
        if (!first) lines.push_back(empty_line());
        first = false;
        for (const Category c : report_categories(d))
            lines.push_back({start, 0, col, ratio_line(d, field, c, blanks), true});
    }
}

// Only the title has a fixed row. The lines after it follow one another, so an empty company name
// or subtitle takes no row and all below moves up by one.
Lines page1_lines(PageForm form, const AnalysisData& d, const ReportTitles& t) {
    Lines lines;
    lines.push_back(positioned(kTitleRow, kTextCol, {text(kTitle)}));
    if (!t.company_name.empty())
        lines.push_back(tabbed(kTextCol, {text("For "), text(t.company_name)}));
    if (!t.subtitle.empty()) lines.push_back(tabbed(kTextCol, {text(t.subtitle)}));
    lines.push_back(empty_line());
    for (const ScalarField* field : kReportedInputs)
        lines.push_back(at_column(kTextCol, input_line(d, *field)));
    lines.push_back(empty_line());
    for (const Category c : report_categories(d))
        lines.push_back(at_column(kCategoryCol, category_line(d, c, kScreenBlanks)));
    // The prompt names keys, which mean nothing in a file, so only the screen form has it. Its
    // fixed position keeps it on row 24 however many categories stand above.
    if (form == PageForm::kScreen)
        lines.push_back(without_break(positioned(kPromptRow, kTextCol, {text(kPage1Prompt)})));
    return lines;
}

// Starts one row down and then runs on without fixed rows: the category results in blocks, each
// overall result after an empty line, and the footnotes that are not empty.
Lines page2_lines(PageForm form, const AnalysisData& d, const ReportTitles& t) {
    Lines lines;
    lines.push_back(empty_line());
    add_ratio_lines(lines, d, kScreenBlanks, Line::Start::kColumn, kCategoryCol);
    for (const ScalarField* field : kReportedResults) {
        lines.push_back(empty_line());
        lines.push_back(at_column(kTextCol, result_line(d, *field)));
    }
    lines.push_back(empty_line());
    // The file copy keeps the footnotes one row further from the results.
    if (form == PageForm::kDisk) lines.push_back(empty_line());
    if (!t.footnote1.empty()) lines.push_back(tabbed(kTextCol, {text(t.footnote1)}));
    // Nothing that depends on the cursor follows the second footnote: it ends the disk page, and
    // on the screen the prompt is placed by row and column.
    if (!t.footnote2.empty()) lines.push_back(without_break(tabbed(kTextCol, {text(t.footnote2)})));
    if (form == PageForm::kScreen)
        lines.push_back(without_break(positioned(kPromptRow, kTextCol, {text(kPage2Prompt)})));
    return lines;
}

void add_empty_lines(Lines& lines, int count) {
    for (int n = 0; n < count; ++n) lines.push_back(empty_line());
}

// The listing is one run of lines with both pages' contents and no prompts. Its lines either are
// empty or start with a tab to column 12, which is what print_report_lines expects. The four empty
// lines at the top put the title on the fifth line.
Lines printer_lines(const AnalysisData& d, const ReportTitles& t) {
    Lines lines;
    add_empty_lines(lines, 4);
    lines.push_back(tabbed(kPrintCol, {text(kTitle)}));
    lines.push_back(empty_line());
    if (!t.company_name.empty())
        lines.push_back(tabbed(kPrintCol, {text("For "), text(t.company_name)}));
    // The empty line belongs to the subtitle and goes with it, so a report without one shows no
    // double gap here.
    if (!t.subtitle.empty()) {
        lines.push_back(empty_line());
        lines.push_back(tabbed(kPrintCol, {text(t.subtitle)}));
    }
    add_empty_lines(lines, 2);
    // The listing sets the rates apart from the amounts by an empty line.
    for (std::size_t i = 0; i < kReportedInputs.size(); ++i) {
        if (i > 0 && kReportedInputs[i]->role != kReportedInputs[i - 1]->role)
            lines.push_back(empty_line());
        lines.push_back(tabbed(kPrintCol, input_line(d, *kReportedInputs[i])));
    }
    lines.push_back(empty_line());
    for (const Category c : report_categories(d))
        lines.push_back(tabbed(kPrintCol, category_line(d, c, kPrinterBlanks)));
    lines.push_back(empty_line());
    // Must be kTab here, unlike on page 2: the printer acts on no other start, and a kColumn line
    // would not be moved to its column.
    add_ratio_lines(lines, d, kPrinterBlanks, Line::Start::kTab, kPrintCol);
    for (const ScalarField* field : kReportedResults) {
        lines.push_back(empty_line());
        lines.push_back(tabbed(kPrintCol, result_line(d, *field)));
    }
    add_empty_lines(lines, 4);
    if (!t.footnote1.empty()) lines.push_back(tabbed(kPrintCol, {text(t.footnote1)}));
    if (!t.footnote2.empty()) lines.push_back(tabbed(kPrintCol, {text(t.footnote2)}));
    return lines;
}

}  // namespace

// At least one category is shown, even for a count of 0 or 0.5; above 1 the number is left to
// category_limit. The disk report subtracts this same number when it works out its rows, so both
// must use this function.
int report_category_count(const AnalysisData& data) {
    return data.category_count() <= 1.0f ? 1 : category_limit(data);
}

namespace {

// The lines on the console or on a text page, which place text alike.
template <typename Surface>
void draw_lines(Surface& surface, const Lines& lines) {
    // Surface needs locate, tab_to, put_run, put_text and line_break. The lines must go in order,
    // since kCursor, kColumn and kTab all depend on where the line before ended.
    for (const Line& line : lines) {
        switch (line.start) {
            case Line::Start::kCursor:
                break;
            case Line::Start::kColumn:
                // No row is given, so the line stays on the current one and only the column is
                // set.
                surface.locate(std::nullopt, line.col);
                break;
            case Line::Start::kTab:
                surface.tab_to(line.col);
                break;
            case Line::Start::kPosition:
                surface.locate(line.row, line.col);
                break;
        }
        for (const Piece& piece : line.pieces) {
            if (piece.figure) {
                // Figures and text part here: put_run leaves out the fit rule that put_text
                // applies.
                surface.put_run(piece.text);
            } else {
                surface.put_text(piece.text);
            }
        }
        if (line.line_break) surface.line_break();
    }
}

// Any number other than 1 gives page 2.
Lines page_lines(int page, PageForm form, const AnalysisData& data, const ReportTitles& titles) {
    return page == 1 ? page1_lines(form, data, titles) : page2_lines(form, data, titles);
}

}  // namespace

void draw_report_page(Console& console, int page, PageForm form, const AnalysisData& data,
                      const ReportTitles& titles) {
    console.clear_screen();
    draw_lines(console, page_lines(page, form, data, titles));
}

// Unlike the console, the text page is not cleared first, so each report page needs a new one, as
// draw_file_pages gives it.
void draw_report_page(TextPage& text_page, int page, PageForm form, const AnalysisData& data,
                      const ReportTitles& titles) {
    draw_lines(text_page, page_lines(page, form, data, titles));
}

// The printer has its own loop because a listing needs only tabs, text and line ends. Figures go
// out as text like the rest, every line is ended whatever its line_break says, and finishing the
// job is left to the caller.
void print_report_lines(PrinterStream& printer, const AnalysisData& data,
                        const ReportTitles& titles) {
    for (const Line& line : printer_lines(data, titles)) {
        if (line.start == Line::Start::kTab) printer.tab_to(line.col);
        for (const Piece& piece : line.pieces) printer.put_text(piece.text);
        printer.put_line();
    }
}

}  // namespace merivs
