#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/analysis_file.h"
#include "analysis/figure_fields.h"
#include "analysis/figure_limits.h"
#include "analysis/report_titles.h"
#include "batch/table_dialect.h"

namespace merivs {

// Where a table's columns are, from its header row: the cells each row's
// titles and inputs are read from, settled once for the whole table so
// that a row is read without looking at every column's name.
struct CsvLayout {
    // Where the header has no such column.
    static constexpr std::size_t kNoCell = static_cast<std::size_t>(-1);
    // Cells are counted from 0.
    std::size_t columns = 0;
    std::array<std::size_t, kTitleFields.size()> title_cells{};    // or kNoCell
    std::array<std::size_t, kScalarFields.size()> scalar_cells{};  // kNoCell for a result
    // Category 1 for A up to `categories`.
    std::array<std::size_t, static_cast<std::size_t>(kCountLimit) + 1> debt_cells{};
    std::array<std::size_t, static_cast<std::size_t>(kCountLimit) + 1> rate_cells{};
    // Columns with no name in the header, left to right: their cells must all be empty.
    std::vector<std::size_t> unnamed_cells;
    // The categories the header has columns for, A onwards.
    int categories = 0;
    // Its separator and decimal mark.
    TableDialect dialect;
    // The names of the table's own columns, as the header gives them, and where each is.
    std::vector<std::string> extra_names;
    std::vector<std::size_t> extra_cells;
    // Those of them within two letters of an input or title the header
    // does not name, and that name.
    std::vector<std::pair<std::string, std::string>> close_names;
};

// Reads the header row (without its line end): the CSV output's own column
// names in any order, case, blanks, "_", "-" and "." ignored ("Debt B" is
// debt_B); the result columns are passed over and any other name is the
// table's own. The separator is `separator` when given, else the one of
// comma, semicolon and tab that splits the header into the most of these
// names; the decimal mark is left to the table (table_dialect). Throws
// InputError on line 1 for a repeated or missing column, or one of a
// category past the tenth.
CsvLayout read_csv_header(std::string_view header, std::optional<char> separator);

// The cells a row's figures are in, left to right.
std::vector<FigureColumn> figure_columns(const CsvLayout& layout);

// One line naming the table's own columns that come close to an input or a
// title, and those names; empty where none does.
std::string close_names_notice(const CsvLayout& layout);

// One row: the analysis, and the cells of the table's own columns.
struct CsvRow {
    AnalysisFile analysis;
    std::vector<std::string_view> extra;  // pointing into the row's cells
};

// Makes `into` a row with no titles and no extra cells, as a row is
// before its cells are read.
void clear_csv_row(const CsvLayout& layout, CsvRow& into);

// Whether a cell is empty or blank, and whether every cell of a row is:
// such a row is skipped.
bool blank_cell(std::string_view cell);
bool blank_row(const std::vector<std::string_view>& cells);

// Throws InputError on `line` unless a row of `cells` cells has as many as
// the header has columns.
void check_cell_count(const CsvLayout& layout, std::size_t cells, int line);

// Reads one row into `into` (reused from row to row): the titles, the
// figures by the rules of an analysis file with a spreadsheet's marks
// (table_figure), and as many categories as the row has debts, from A
// without a gap. The extra cells and the titles are read first, so that
// they are there when a figure is refused. Throws InputError on `line`.
void read_csv_row(const CsvLayout& layout, const std::vector<std::string_view>& cells, int line,
                  CsvRow& into);

}  // namespace merivs
