#pragma once

#include <optional>
#include <string_view>

#include "analysis/figure_fields.h"
#include "analysis/input_rules.h"
#include "batch/table_dialect.h"
#include "toolkit/figure_text.h"

namespace merivs {

// A cell trimmed of blanks read by all of table_figure's rules, a refusal
// worded: what its quick path leaves.
float read_table_figure(std::string_view name, FigureRole role, std::string_view shown,
                        const TableDialect& dialect, int line);

// quick_figure with another decimal point, or kNoQuickPoint; apart, so
// that a table with a decimal point has its cells read by the code in line.
std::optional<float> quick_marked_figure(std::string_view cell, char point);

// A figure cell of a table, as spreadsheets export them: digits with an
// optional decimal mark and exponent, thousands grouped in threes by
// whichever of "," "." or a blank is not the decimal mark, a currency sign
// ($ € £ ¥) before or after, and in a rate column a trailing %, which
// divides by 100 (34% is 0.34). The decimal mark is the table's: the point
// with a comma separator, else the one --decimal gives or its figures show
// (table_dialect). Held to the same rules as an analysis file's figures.
// Throws InputError naming the separator when the marks fit no reading,
// and the figure that showed the table's decimal mark when they fit only
// the other one.
// In line, since every figure cell comes here: most cells are plain
// figures with the table's decimal mark, if any, read at once.
inline float table_figure(std::string_view name, FigureRole role, std::string_view cell,
                          const TableDialect& dialect, int line) {
    const std::string_view shown = trim_blanks(cell);
    const std::optional<float> figure = dialect.quick_point == '.'
                                            ? quick_figure(shown)
                                            : quick_marked_figure(shown, dialect.quick_point);
    if (figure && !figure_refused(role, *figure)) return *figure;
    return read_table_figure(name, role, shown, dialect, line);
}

// Which decimal marks a figure cell of a table separated by ";" or a tab
// can be read with.
enum class DecimalReadings {
    kNone,    // no mark, or no figure: it reads the same with either
    kPoint,   // "0.34", "1,234.5", and a rate's "1.000": a rate is not grouped
    kComma,   // "1,5", "1.234,5", "0,500"
    kEither,  // "1,900", "1.900": one mark, then three digits
};
DecimalReadings decimal_readings(std::string_view cell, FigureRole role);

// How a separator is named in messages: "," ";" or tab.
std::string_view separator_name(char separator);

}  // namespace merivs
