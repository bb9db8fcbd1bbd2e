#include "batch/batch_help.h"

#include <algorithm>

#include "batch/batch_format.h"

namespace merivs {

std::string batch_synopsis() {
    std::string formats;
    for (const BatchFormat& format : batch_formats()) {
        if (!formats.empty()) formats += '|';
        formats += format.name;
    }
    return "       merivs --batch [--format " + formats +
           "] [--crlf]\n"
           "                      [--explain] [--target G] [--sensitivity]\n"
           "                      [--set NAME=FIGURE]... [--jobs N] [--keep-going]\n"
           "                      [--input auto|analysis|csv] [--separator ,|;|tab]\n"
           "                      [--decimal .|,] FILE...\n";
}

std::string batch_help() {
    std::string help =
        "Batch mode reads one analysis per FILE, or one per row of a FILE.csv table\n"
        "(- for standard input), and writes to standard output, without the terminal\n"
        "or any of the program's files:\n";
    // Every option's description starts in one column, at least two blanks after its name.
    constexpr std::size_t kDescriptionColumn = 20;
    for (const BatchFormat& format : batch_formats()) {
        std::string option = "  --format " + std::string(format.name);
        option.append(std::max(kDescriptionColumn, option.size() + 2) - option.size(), ' ');
        help += option;
        help += format.description;
        help += '\n';
    }
    help += "  --crlf            CR LF line ends (" +
            batch_format_list(&BatchFormat::takes_crlf, " and ") + ")\n";
    help +=
        "  --explain         how the growth rate is made up, and warnings on the inputs\n"
        "  --set NAME=FIGURE\n"
        "                    every analysis with this input replaced (tax_rate, debt_B)\n"
        "  --target G        the figure of each input that gives growth rate G (0.12 for\n"
        "                    12 per cent), every other input as it is\n"
        "  --sensitivity     the growth rate with each input a tenth lower and higher,\n"
        "                    and its elasticity\n"
        "  --jobs N          threads to compute on (default: one per core)\n"
        "  --keep-going      a bad FILE or row does not stop the run: it is written in\n"
        "                    its place with its error (status 1)\n"
        "  --input csv       the FILEs after it are tables (analysis: analysis files,\n"
        "                    auto: tables when their names end in .csv)\n"
        "  --separator S     the tables' separator: , ; or tab (default: the one that\n"
        "                    splits each header into the most known names)\n"
        "  --decimal M       the decimal mark of ; and tab tables: . or , (default: the\n"
        "                    one each table's figures show)\n"
        "Exit status: 0 done, 1 a calculation overflowed, 2 a bad command line or FILE.\n";
    return help;
}

}  // namespace merivs
