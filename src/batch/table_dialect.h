#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/figure_fields.h"

namespace merivs {

// The separators a table may have, the first winning a tie.
inline constexpr auto kTableSeparators = std::to_array({',', ';', '\t'});

// What the quick path of a figure cell takes as its decimal point where a
// figure with either mark needs a closer look: no cell of a row that is read
// holds a NUL byte.
inline constexpr char kNoQuickPoint = '\0';

// How a table is written, settled once for the whole table so that each
// cell is read by the one reader it picks.
struct TableDialect {
    char separator = ',';
    // '.' or ','; 0 while none of the table's figures has shown it.
    char decimal = '.';
    // The decimal mark the quick path reads, or kNoQuickPoint.
    char quick_point = '.';
    // A table read once, as it comes: a figure that reads with either mark
    // on a line before the one that showed the table's is refused. 0 for a
    // table whose mark holds throughout.
    int ambiguous_before = 0;
    // The figure that showed the decimal mark, for a message naming it; a
    // `shown_line` of 0 when --decimal gave the mark.
    int shown_line = 0;
    int shown_column = 0;
    std::string shown_text;
};

// The header's cells split at `separator`, a UTF-8 byte order mark dropped.
std::vector<std::string_view> header_cells(std::string& header, char separator);

// The separator of kTableSeparators that splits `header` into the most
// cells `known` takes.
char detect_separator(std::string_view header, bool (*known)(std::string_view cell));

// The dialect of a table split at `separator` whose decimal mark is given
// by --decimal, or is the point since a comma separates its cells; nothing
// when its figures are to show it. Throws InputError on line 1 for a
// decimal comma in a comma table.
std::optional<TableDialect> settled_dialect(char separator, std::optional<char> decimal);

// A figure column of a table, and what its figures are.
struct FigureColumn {
    std::size_t cell = 0;
    FigureRole role = FigureRole::kAmount;
};

// Finds a table's decimal mark from its figures, a row at a time in the
// order they are read: the first figure that can be read with one mark
// only shows it.
class DecimalFinder {
  public:
    // `columns` in the order of their cells; a row of `cells` cells.
    DecimalFinder(char separator, std::vector<FigureColumn> columns, std::size_t cells);

    // Looks at the cells of the row on `line`; true once the mark is found.
    bool look_at(const std::vector<std::string_view>& cells, int line);
    bool found() const { return found_.decimal != 0; }

    // The dialect of the whole table: once found, the mark holds for every
    // figure, before it too; else every figure with a mark is refused.
    TableDialect dialect() const;
    // A table read once, as it comes: a figure with either mark before the
    // one that showed it is refused. For the rows looked at so far, which
    // may hold that figure, and for those after it.
    TableDialect dialect_so_far() const;
    TableDialect dialect_after_found() const;

  private:
    std::vector<FigureColumn> columns_;
    std::size_t cells_;
    TableDialect found_;
};

}  // namespace merivs
