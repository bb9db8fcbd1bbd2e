#pragma once

#include <string_view>
#include <vector>

#include "analysis/analysis_file.h"

namespace merivs {

// What each column of a table holds, from its header row.
struct CsvLayout {
    enum class Kind { kIgnored, kTitle, kScalar, kDebt, kInterestRate };
    struct Column {
        Kind kind = Kind::kIgnored;
        std::string_view name;  // the field's own name (static storage)
        std::size_t field = 0;  // kTitle: into kTitleFields; kScalar: into kScalarFields
        int category = 0;       // kDebt and kInterestRate: 1 for A
    };
    std::vector<Column> columns;
    // The categories the header has columns for, A onwards.
    int categories = 0;
};

// Reads the header row's cells: the CSV output's own column names, in any
// order; the result columns are passed over. Throws InputError on
// line 1 for an unknown, repeated or missing column.
CsvLayout read_csv_header(const std::vector<std::string_view>& cells);

// Reads one row into `into` (reused from row to row): the titles, the
// figures by the rules of an analysis file, and as many categories as the
// row has debts, from A without a gap. Throws InputError on `line`.
void read_csv_row(const CsvLayout& layout, const std::vector<std::string_view>& cells, int line,
                  AnalysisFile& into);

}  // namespace merivs
