#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_file.h"

namespace merivs {

// What each column of a table holds, from its header row.
struct CsvLayout {
    enum class Kind {
        kPassedOver,  // one of the CSV output's own columns, not an input
        kUnnamed,     // no name in the header: its cells must all be empty
        kExtra,       // a column of the table's own, carried through as text
        kTitle,
        kScalar,
        kDebt,
        kInterestRate,
    };
    struct Column {
        Kind kind = Kind::kPassedOver;
        std::size_t field = 0;  // kTitle: into kTitleFields; kScalar: into kScalarFields;
                                // kExtra: into extra_names
        int category = 0;       // kDebt and kInterestRate: 1 for A
    };
    std::vector<Column> columns;
    // The categories the header has columns for, A onwards.
    int categories = 0;
    char separator = ',';
    // The names of the table's own columns, as the header gives them.
    std::vector<std::string> extra_names;
};

// Reads the header row (without its line end): the CSV output's own column
// names in any order and any case, blanks around them ignored; the result
// columns are passed over and any other name is the table's own. The
// separator is `separator` when given, else the one of comma, semicolon
// and tab that splits the header into the most of these names. Throws
// InputError on line 1 for a repeated or missing column.
CsvLayout read_csv_header(std::string_view header, std::optional<char> separator);

// One row: the analysis, and the cells of the table's own columns.
struct CsvRow {
    AnalysisFile analysis;
    std::vector<std::string_view> extra;  // pointing into the row's cells
};

// Makes `into` a row with no titles and no extra cells, as a row is
// before its cells are read.
void clear_csv_row(const CsvLayout& layout, CsvRow& into);

// Whether every cell of a row is empty or blank: such a row is skipped.
bool blank_row(const std::vector<std::string_view>& cells);

// Reads one row into `into` (reused from row to row): the titles, the
// figures by the rules of an analysis file with a spreadsheet's marks
// (table_figure), and as many categories as the row has debts, from A
// without a gap. The extra cells and the titles are read first, so that
// they are there when a figure is refused. Throws InputError on `line`.
void read_csv_row(const CsvLayout& layout, const std::vector<std::string_view>& cells, int line,
                  CsvRow& into);

}  // namespace merivs
