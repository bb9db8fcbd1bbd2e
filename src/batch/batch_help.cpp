/*
 * Builds batch mode's synopsis and its part of --help. The formats, what-if views, default forms
 * and filing tags are taken from their own tables, so they follow changes there. The rest is
 * literal text, among it the kinds of --input and the limits of the options, and has to be edited
 * by hand when the option parser changes. Both functions return the text and print nothing.
 */
#include "batch/batch_help.h"

#include <algorithm>

#include "batch/batch_format.h"
#include "sources/filing_mapping.h"

namespace merivs {

std::string batch_synopsis() {
    std::string formats;
    for (const BatchFormat& format : batch_formats()) {
        // The bar goes before every name but the first: "listing|disk|json" and so on.
        if (!formats.empty()) formats += '|';
        formats += format.name;
    }
    std::string views;
    // Each view brings its own leading blank, so that the text joins straight on to [--explain]
    // and nothing is left over without views.
    for (const WhatIfView* view : what_if_views()) views += " [" + view->usage() + ']';
    // The continuation lines are indented to start under the first bracket after --batch.
    return "       merivs --batch [--format " + formats +
           "] [--crlf]\n"
           "                      [--csv-safe] [--explain]" +
           views +
           "\n"
           "                      [--set NAME=FIGURE]... [--jobs N] [--keep-going]\n"
           "                      [--input auto|analysis|csv|sec-fsds|sec-facts]\n"
           "                      [--separator ,|;|tab] [--decimal .|,] [--forms LIST]\n"
           "                      FILE...\n";
}

namespace {

// Every option's description starts in one column, at least two blanks after its name.
constexpr std::size_t kDescriptionColumn = 20;

// An option's lines: its name, then the description, its further lines
// in the description's column.
void option_lines(std::string& help, std::string option, std::string_view description) {
    option.insert(0, "  ");
    // "  --format listing" is 18 characters and gets 2 blanks, "  --format json" is 15 and gets 5.
    // A longer option still gets 2, so its description starts further right. The maximum is at
    // least the size plus 2, so the subtraction cannot wrap below zero.
    option.append(std::max(kDescriptionColumn, option.size() + 2) - option.size(), ' ');
    help += option;
    // Copied character by character so that each line break is followed by the indent. A
    // description must not end in a line break, or a line of blanks would follow.
    for (char c : description) {
        help += c;
        if (c == '\n') help.append(kDescriptionColumn, ' ');
    }
    help += '\n';
}

}  // namespace

std::string batch_help() {
    std::string help =
        "Batch mode reads one analysis per FILE, or one per row of a FILE.csv table\n"
        "(- for standard input), and writes to standard output, without the terminal\n"
        "or any of the program's files:\n";
    // One entry per format, in the table's order, so the default comes first.
    for (const BatchFormat& format : batch_formats())
        option_lines(help, "--format " + std::string(format.name), format.description);
    // The formats named are those whose takes_crlf is set, the same flag the parser checks. This
    // line and the literals below are padded to the description column by hand and do not go
    // through option_lines.
    help += "  --crlf            CR LF line ends (" +
            batch_format_list(&BatchFormat::takes_crlf, " and ") + ")\n";
    // "  --set NAME=FIGURE" is 19 characters, which leaves one blank before the column, so its
    // description starts on the next line.
    help +=
        "  --csv-safe        csv: a text cell starting with = + - @ gets a leading ',\n"
        "                    so that a spreadsheet does not run it as a formula\n"
        "  --explain         how the growth rate is made up, and warnings on the inputs\n"
        "  --set NAME=FIGURE\n"
        "                    every analysis with this input replaced (tax_rate, debt_B;\n"
        "                    a rate as 0.34 or 34%)\n";
    for (const WhatIfView* view : what_if_views()) option_lines(help, view->usage(), view->help);
    help +=
        "  --jobs N          threads to compute on (default: one per core)\n"
        "  --keep-going      a bad FILE or row does not stop the run: it is written in\n"
        "                    its place with its error (status 1)\n"
        "  --input csv       the FILEs after it are tables (analysis: analysis files,\n"
        "                    sec-fsds: the SEC's Financial Statement Data Sets,\n"
        "                    sec-facts: its companies' facts, auto: tables when their\n"
        "                    names end in .csv, filings by their contents)\n"
        "  --separator S     the tables' separator: , ; or tab (default: the one that\n"
        "                    splits each header into the most known names)\n"
        "  --decimal M       the decimal mark of ; and tab tables: . or , (default: the\n"
        "                    one each table's figures show)\n"
        "  --forms LIST      the forms of filings analysed, by commas\n"
        "                    (default: ";
    // Continues the parenthesis opened just above, which the next literal closes. The forms are
    // joined by bare commas, the way --forms itself takes them.
    for (std::size_t i = 0; i < kAnnualForms.size(); ++i) {
        if (i > 0) help += ',';
        help += kAnnualForms[i];
    }
    help +=
        ")\n"
        "Options with a value are given once; --input may repeat, --set once per NAME.\n"
        "From filings: a quarter's Financial Statement Data Set (a folder holding sub.txt\n"
        "and num.txt, or its zip) gives an analysis per annual report for the fiscal\n"
        "year, not amended later in the set, from the consolidated entity's values in\n"
        "the standard taxonomies, in USD or the report's own currency, every amount\n"
        "divided by the smallest power of 1 000 that keeps all within 999 999 936.\n"
        "A company's facts (its JSON, or the zip of every company's) give an analysis\n"
        "per fiscal year, from the latest annual report filed for it.\n"
        "Each figure from the first of its tags the report gives:\n";
    // The text after this one begins a new line, so this one has to end with a line break.
    help += filing_mapping_text();
    help +=
        "Debt categories, lettered from A where reported and not 0:\n"
        "short_term_borrowings, current_long_term_debt, long_term_debt; where none of\n"
        "them is reported, total_long_term_debt alone, else current_debt; no debt is\n"
        "one category of 0 at rate 0. A missing figure fails the analysis, naming every\n"
        "one missing.\n"
        "Exit status: 0 done, 1 a calculation overflowed or the output could not be\n"
        "written, 2 a bad command line or FILE.\n";
    return help;
}

}  // namespace merivs
